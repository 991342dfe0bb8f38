#include "page_services/password_dialog_prompt.h"

#include "dialogs/password_entry_dialog.h"
#include "store/app_settings.h"

namespace svk {

bool PasswordDialogPrompt::askPassword(QWidget* owner, const PasswordRequest& request, PasswordAnswer& answer) {
    const bool encryption = request.mode == PasswordMode::Encryption;
    CWindowPasswordEncDec dialog(settings_, encryption ? CWindowPasswordEncDec::kEncryption
                                                       : CWindowPasswordEncDec::kDecryption,
                                 owner);
    dialog.setConfirmFlag(request.confirm);
    dialog.setCheckFlag(request.checkFlag);
    dialog.setModernFormat(request.modernFormat);
    // Refused at once (cancel) while another password dialog is open.
    if (dialog.exec() != QDialog::Accepted) return false;
    answer.password = dialog.takePassword();
    answer.checkFlag = dialog.checkFlag();
    answer.passes = dialog.passes();
    return true;
}

}  // namespace svk
