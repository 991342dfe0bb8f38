/*
 * Takes the password of one operation: the stored default for its direction when one applies,
 * otherwise the callback's answer.
 */
#include "operations/operation_password.h"

#include "store/app_settings.h"

namespace svk {

std::string defaultPasswordFor(const AppSettings& settings, PasswordMode mode) {
    // No default password comes from a locked store: the dialog asks then.
    if (!settings.useDefaultPassword || settings.storedPasswords.storeLocked) return {};
    return mode == PasswordMode::Encryption ? settings.storedPasswords.defaultEncryptionPassword()
                                            : settings.storedPasswords.defaultDecryptionPassword();
}

bool takeOperationPassword(const AppSettings& settings, const PasswordCallback& ask, const PasswordRequest& request,
                           PasswordAnswer& answer) {
    answer.password = defaultPasswordFor(settings, request.mode);
    // An empty default means none applies. A default skips the dialog, so the check flag is taken
    // from the request and the passes from the settings.
    if (!answer.password.empty()) {
        answer.checkFlag = request.checkFlag;
        answer.passes = static_cast<int>(settings.defaultPasses);
        return true;
    }
    // Defaults are wanted but the store is locked: the request is flagged so the front end can
    // offer to unlock it.
    if (settings.useDefaultPassword && settings.storedPasswords.storeLocked) {
        PasswordRequest locked = request;
        locked.defaultLocked = true;
        return ask && ask(locked, answer);
    }
    return ask && ask(request, answer);
}

}  // namespace svk
