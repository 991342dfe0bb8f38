/*
 * Hosts the help viewer in the page: the first showing creates it, opens the help file and sizes
 * it to the page, and each later resize stretches it to the new size.
 */
#include "pages/help_page.h"

#include <QResizeEvent>

#include "resources/templates/help_page_template.h"

namespace svk {

CWindowHelp::CWindowHelp(QWidget* parent)
    : CPageWindow(parent, ui::help_page::kDialogId, QSize(kMinimumWidth, kMinimumHeight)) {}

void CWindowHelp::initialise() {
    // The flag stops a second showing from creating another viewer.
    if (viewerShown_) return;
    viewer_ = new CHelpViewer(this);
    viewer_->open(helpFile_);
    viewer_->setGeometry(rect());
    viewer_->show();
    viewerShown_ = true;
}

void CWindowHelp::showEvent(QShowEvent* event) {
    CPageWindow::showEvent(event);
    initialise();
}

void CWindowHelp::resizeEvent(QResizeEvent* event) {
    CPageWindow::resizeEvent(event);
    if (viewerShown_ && viewer_) viewer_->setGeometry(0, 0, event->size().width(), event->size().height());
}

}  // namespace svk
