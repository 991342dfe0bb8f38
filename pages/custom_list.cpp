#include "pages/custom_list.h"

#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QTreeWidget>

namespace svk {

namespace {

// A tooltip label wraps rich text at the width of a table cell.
QString wrappedTip(const QString& text) {
    return QStringLiteral("<table width=\"%1\"><tr><td>%2</td></tr></table>")
        .arg(CCustomList::kTooltipMaxWidth)
        .arg(text.toHtmlEscaped());
}

}  // namespace

CCustomList::CCustomList(QTreeWidget* list) : QObject(list), list_(list), header_(list->header()) {
    list_->setColumnCount(0);
    header_->setSectionsMovable(false);
    header_->setStretchLastSection(false);
    header_->viewport()->installEventFilter(this);
    connect(header_, &QHeaderView::sectionResized, this, [this] { recomputeToolRects(); });
    connect(header_, &QHeaderView::geometriesChanged, this, [this] { recomputeToolRects(); });
    connect(list_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { recomputeToolRects(); });
}

void CCustomList::InsertColumn(const QString& title, Qt::Alignment alignment, int width, const QString& tooltip) {
    const int column = columnCount();
    tools_.push_back({tooltip.isEmpty() ? title : tooltip, {}});
    list_->setColumnCount(column + 1);
    QTreeWidgetItem* headerItem = list_->headerItem();
    headerItem->setText(column, title);
    headerItem->setTextAlignment(column, alignment | Qt::AlignVCenter);
    list_->setColumnWidth(column, width);
    recomputeToolRects();
}

void CCustomList::recomputeToolRects() {
    const int height = header_->height();
    for (std::size_t i = 0; i < tools_.size(); ++i) {
        const int column = static_cast<int>(i);
        tools_[i].rect = QRect(header_->sectionViewportPosition(column), 0, header_->sectionSize(column), height);
    }
}

QString CCustomList::toolTipAt(const QPoint& pos) const {
    for (const Tool& tool : tools_)
        if (tool.rect.contains(pos)) return tool.text;
    return {};
}

bool CCustomList::eventFilter(QObject* watched, QEvent* event) {
    // Only the type is looked at first: the header's viewport also reports while the list is
    // being torn down, when the list is no longer a list.
    if (event->type() == QEvent::ToolTip && watched == header_->viewport()) {
        auto* help = static_cast<QHelpEvent*>(event);
        for (const Tool& tool : tools_) {
            if (!tool.rect.contains(help->pos())) continue;
            // Shown while the pointer stays over this column's part of the header.
            QToolTip::showText(help->globalPos(), wrappedTip(tool.text), header_->viewport(), tool.rect);
            return true;
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace svk
