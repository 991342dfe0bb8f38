#include "pages/stored_passwords_page.h"

#include <QResizeEvent>

#include "resources/templates/stored_passwords_page_template.h"

namespace svk {

namespace ids = ui::stored_passwords_page;

CWindowStoredPasswords::CWindowStoredPasswords(QWidget* parent)
    : CPageWindow(parent, ids::kDialogId, QSize(kMinimumWidth, kMinimumHeight)) {}

void CWindowStoredPasswords::resizeEvent(QResizeEvent* event) {
    CPageWindow::resizeEvent(event);
    const int w = event->size().width();
    const int h = event->size().height();
    auto place = [this](int id, int x, int y, int cx, int cy) {
        if (QWidget* c = item(id)) c->setGeometry(x, y, cx, cy);
    };
    // The check box keeps its place.
    place(ids::kList, 4, 33, w - 21, h - 120);
    place(ids::kGroupBox, 2, 0, w - 15, h - 10);
    place(ids::kAddButton, 8, h - 85, 134, 25);
    place(ids::kModifyButton, (w - 5) / 2 - 73, h - 85, 134, 25);
    place(ids::kDeleteButton, w - 154, h - 85, 134, 25);
}

}  // namespace svk
