#pragma once
// The thin bar the user drags to share the main window's width between two panes. While it is
// dragged a mark of two light grey lines follows the mouse within the range; on release the bar
// sends WM_SPLITTER_MOVED (second parameter: the signed distance from where the drag started) to its
// owner, waits for it to be handled, and moves itself to the drop position.
#include <QPointer>
#include <QWidget>

namespace svk::ui {

class CSplitterBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kVertical = 1;    // a tall bar that moves left and right
    static constexpr int kHorizontal = 2;  // a wide bar that moves up and down

    // Orientation 1 when the rectangle is narrower than high, else 2; the range is the bar's own
    // centre until SetRange. The id makes it findable with controlById.
    CSplitterBar(const QRect& rect, QWidget* parent, int id);

    // Returns the previous orientation.
    int SetOrientation(int orientation);
    int orientation() const { return orientation_; }

    // Limits of the drop position (the bar's centre), in the parent's coordinates. When the
    // maximum is below the minimum the maximum wins.
    void SetRange(int minimum, int maximum);
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }

    // Receiver of WM_SPLITTER_MOVED; the parent when none is set.
    void setOwner(QObject* owner) { owner_ = owner; }

    bool isDragging() const { return dragging_; }
    // Current drop position along the bar's axis, in the parent's coordinates.
    int trackingPosition() const { return position_; }
    // The tracking mark while dragging (null otherwise), for tests.
    QWidget* trackingMark() const { return mark_; }

    // Moves one edge of a pane (rectangle in its parent's coordinates): edge 1 the right edge,
    // edge 2 the left edge, by delta pixels, and repaints it.
    static void AdjustPaneEdge(QWidget* window, int delta, int edge);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int centre() const;  // of the bar along its axis, in the parent's coordinates
    void showMark();
    void removeMark();

    int orientation_ = kVertical;
    bool dragging_ = false;
    int position_ = 0;
    int start_ = 0;
    int minimum_ = -1;
    int maximum_ = -1;
    QPointer<QObject> owner_;
    QWidget* mark_ = nullptr;
};

}  // namespace svk::ui
