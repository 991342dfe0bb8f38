#include "pages/encryption_page.h"

#include <QResizeEvent>

#include "pages/text_page_layout.h"
#include "resources/templates/encryption_page_template.h"

namespace svk {

namespace ids = ui::encryption_page;

CWindowEncryption::CWindowEncryption(QWidget* parent)
    : CPageWindow(parent, ids::kDialogId, QSize(kMinimumWidth, kMinimumHeight)) {}

void CWindowEncryption::resizeEvent(QResizeEvent* event) {
    CPageWindow::resizeEvent(event);
    layoutTextPage(this,
                   {ids::kInputTextBox, ids::kResultTextLabel, ids::kResultTextBox,
                    ids::kClearFieldsButton, ids::kCopyButton, ids::kEncryptAndCopyButton,
                    ids::kEncryptButton, 101},
                   event->size());
}

}  // namespace svk
