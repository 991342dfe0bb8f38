#include "pages/page_window.h"

#include "resources/dialog_templates.h"

namespace svk {

namespace {

const ui::DialogTemplate& requireTemplate(int dialogId) {
    const ui::DialogTemplate* t = ui::findDialogTemplate(dialogId);
    // A page without its template is a build fault, not a run-time condition.
    if (t == nullptr) qFatal("dialog template %d is missing", dialogId);
    return *t;
}

}  // namespace

CPageWindow::CPageWindow(QWidget* parent, int dialogId, QSize minimumSize)
    : ui::CDialogWindow(parent), dialogId_(dialogId), minimumSize_(minimumSize) {
    // Pages start hidden; only the page registry shows one at a time.
    setVisible(false);
    buildFromTemplate(requireTemplate(dialogId));
}

}  // namespace svk
