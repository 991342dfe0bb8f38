#include "page_services/password_dialog_prompt.h"

#include "dialogs/password_entry_dialog.h"
#include "dialogs/store_unlock_offer.h"
#include "operations/operation_password.h"
#include "store/app_settings.h"

namespace svk {

bool PasswordDialogPrompt::askPassword(QWidget* owner, const PasswordRequest& request, PasswordAnswer& answer) {
    const bool encryption = request.mode == PasswordMode::Encryption;
    // The default password is locked away: say so and offer the unlock; once unlocked it is taken
    // as it would have been, and the dialog asks only when there is none.
    if (request.defaultLocked && offerStoreUnlock(owner, settings_)) {
        answer.password = defaultPasswordFor(settings_, request.mode);
        if (!answer.password.empty()) {
            answer.checkFlag = request.checkFlag;
            answer.passes = static_cast<int>(settings_.defaultPasses);
            return true;
        }
    }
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
