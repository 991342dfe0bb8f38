/*
 * Makes the visible direct children fill the panel on every resize; a hidden page gets its size
 * from ShowPage when it is shown.
 */
#include "shell/navigation/right_panel.h"

#include <QResizeEvent>

namespace svk {

CWindowRightPanel::CWindowRightPanel(QWidget* parent) : QWidget(parent) {}

void CWindowRightPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (QWidget* page : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (page->isVisibleTo(this)) page->setGeometry(rect());
}

}  // namespace svk
