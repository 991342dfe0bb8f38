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

CCustomList::CCustomList(QTreeWidget* list) : QObject(list), list_(list) {
    list_->setColumnCount(0);
    QHeaderView* header = list_->header();
    header->setSectionsMovable(false);
    header->setStretchLastSection(false);
    header->viewport()->installEventFilter(this);
    connect(header, &QHeaderView::sectionResized, this, [this] { recomputeToolRects(); });
    connect(header, &QHeaderView::geometriesChanged, this, [this] { recomputeToolRects(); });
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
    QHeaderView* header = list_->header();
    const int height = header->height();
    for (std::size_t i = 0; i < tools_.size(); ++i) {
        const int column = static_cast<int>(i);
        tools_[i].rect = QRect(header->sectionViewportPosition(column), 0, header->sectionSize(column), height);
    }
}

QString CCustomList::toolTipAt(const QPoint& pos) const {
    for (const Tool& tool : tools_)
        if (tool.rect.contains(pos)) return tool.text;
    return {};
}

bool CCustomList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_->header()->viewport() && event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        for (const Tool& tool : tools_) {
            if (!tool.rect.contains(help->pos())) continue;
            // Shown while the pointer stays over this column's part of the header.
            QToolTip::showText(help->globalPos(), wrappedTip(tool.text), list_->header()->viewport(), tool.rect);
            return true;
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace svk
