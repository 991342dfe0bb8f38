#include "pages/decryption_page.h"

#include <QResizeEvent>

#include "pages/text_page_layout.h"
#include "resources/templates/decryption_page_template.h"

namespace svk {

namespace ids = ui::decryption_page;

CWindowDecryption::CWindowDecryption(QWidget* parent)
    : CPageWindow(parent, ids::kDialogId, QSize(kMinimumWidth, kMinimumHeight)) {}

void CWindowDecryption::resizeEvent(QResizeEvent* event) {
    CPageWindow::resizeEvent(event);
    // The "Decrypted text" label is wider than its counterpart on the Encryption page.
    layoutTextPage(this,
                   {ids::kInputTextBox, ids::kResultTextLabel, ids::kResultTextBox,
                    ids::kClearFieldsButton, ids::kCopyButton, ids::kDecryptAndCopyButton,
                    ids::kDecryptButton, 123},
                   event->size());
}

}  // namespace svk
