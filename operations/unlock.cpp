/*
 * Tries one password, either on the stored-password store or on the start-up password check, and
 * may renew the stored form of the start-up password.
 */
#include "operations/unlock.h"

#include "store/app_settings.h"

namespace svk {

UnlockStatus unlockWith(AppSettings& settings, const UnlockRequest& request, const std::string& password) {
    if (request.purpose == UnlockPurpose::StoredPasswords) {
        switch (settings.storedPasswords.openStore(password)) {
            case StoreUnlock::Unlocked:
                return UnlockStatus::Unlocked;
            case StoreUnlock::Failed:
                return UnlockStatus::Failed;
            case StoreUnlock::WrongPassword:
                return UnlockStatus::WrongPassword;
        }
        // Any store result not handled above counts as a wrong password.
        return UnlockStatus::WrongPassword;
    }
    if (!settings.checkProtectPassword(password)) return UnlockStatus::WrongPassword;
    // The form is renewed only after the check has passed.
    if (request.renewStartupForm) settings.renewProtectPasswordForm(password);
    return UnlockStatus::Unlocked;
}

}  // namespace svk
