#pragma once
// CCustomList: the report list of the Stored Passwords page with a tooltip of its own over each
// column header. It takes over the list the dialog builder made: its columns are added here, each
// with the text its header tooltip shows (the title when none is given). Every tooltip covers its
// column's part of the header; when a column is resized (or the list scrolls sideways) the
// rectangles are computed again from the current column widths, so each keeps covering its column.
#include <QObject>
#include <QRect>
#include <QString>
#include <vector>

class QHeaderView;
class QTreeWidget;

namespace svk {

class CCustomList : public QObject {
    Q_OBJECT
public:
    // Tooltips are at most this wide and wrap beyond it.
    static constexpr int kTooltipMaxWidth = 100;

    // `list` becomes the parent: the object lives as long as the list.
    explicit CCustomList(QTreeWidget* list);

    QTreeWidget* list() const { return list_; }

    // Appends a column with its title, alignment, width in pixels and header tooltip.
    void InsertColumn(const QString& title, Qt::Alignment alignment, int width, const QString& tooltip = {});

    int columnCount() const { return static_cast<int>(tools_.size()); }
    // The tooltip of a column and the header rectangle it covers (header viewport coordinates).
    QString toolText(int column) const { return tools_.at(static_cast<std::size_t>(column)).text; }
    QRect toolRect(int column) const { return tools_.at(static_cast<std::size_t>(column)).rect; }
    // The tooltip shown with the pointer at `pos` in the header, empty outside every column.
    QString toolTipAt(const QPoint& pos) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void recomputeToolRects();

    struct Tool {
        QString text;
        QRect rect;
    };
    QTreeWidget* list_;
    QHeaderView* header_;
    std::vector<Tool> tools_;
};

}  // namespace svk
