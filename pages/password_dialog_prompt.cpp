#include "pages/password_dialog_prompt.h"

#include "store/app_settings.h"

namespace svk {

// WIRING POINT: the password entry dialog (CWindowPasswordEncDec, dialog 110) is built on another
// branch. Until it is merged no dialog can be shown, so the page sees a cancel and stops silently,
// unless a default password applies.
bool PasswordDialogPrompt::askPassword(QWidget* /*owner*/, const PasswordRequest& /*request*/,
                                       PasswordAnswer& /*answer*/) {
    (void)settings_;
    return false;
}

}  // namespace svk
