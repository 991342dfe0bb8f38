#pragma once
// CCheckPassword: dialog 140, "Enter password". Accepts the start-up password or the
// stored-passwords password, as its caller asks (operations/unlock.h does the check); any number
// of tries; Escape or the close box give up. A stored-passwords file that cannot be read or is
// damaged is reported once and ends the dialog as given up: no password would open it. At most
// one is open in the process: a second one ends at once with Cancel.
#include "operations/unlock.h"
#include "ui/dialog_builder.h"

namespace svk {

class AppSettings;

class CCheckPassword : public ui::CDialogBox {
    Q_OBJECT
public:
    CCheckPassword(AppSettings& settings, UnlockPurpose purpose, QWidget* owner = nullptr);
    ~CCheckPassword() override;

    // Accepted exactly when a password was accepted.
    int exec() override;

    // Whether some CCheckPassword is open in this process.
    static bool anyOpen();

    // The running program's own check of the start-up password (not a second launch's): an
    // accepted password is kept again in the form the chosen format calls for.
    void renewStartupPasswordForm() { request_.renewStartupForm = true; }

protected:
    void onCommand(int id, int notification) override;
    void done(int result) override;

private:
    void clearPasswordBox();

    AppSettings& settings_;
    UnlockRequest request_;
    bool holdsOpenFlag_ = false;
};

}  // namespace svk
