#pragma once
// Unlocking with a password, for every way the program asks one: the start-up password that
// guards the main window, and the password of the encrypted stored passwords. One try: the front
// end asks for the password and maps the status onto its own surface (the password dialog stays
// open on a wrong one and any number of tries follow).
#include <string>

namespace svk {

class AppSettings;

enum class UnlockPurpose {
    StartupPassword,  // the start-up password of the main window
    StoredPasswords,  // the password of the encrypted stored passwords
};

enum class UnlockStatus {
    Unlocked,
    WrongPassword,
    // The stored passwords cannot be opened by any password (unreadable or damaged file); the
    // reason has been reported.
    Failed,
};

struct UnlockRequest {
    UnlockPurpose purpose = UnlockPurpose::StartupPassword;
    // The running program's own check of the start-up password (not a second launch's): an
    // accepted password is kept again in the form the chosen format calls for.
    bool renewStartupForm = false;
};

// Tries the password for the purpose. The stored passwords are open afterwards exactly on
// Unlocked.
UnlockStatus unlockWith(AppSettings& settings, const UnlockRequest& request, const std::string& password);

}  // namespace svk
