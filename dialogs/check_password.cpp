/*
 * Runs the password dialog and keeps a process-wide flag so that at most one is open at a time.
 * exec claims the flag, sets the prompt for the purpose and clears the box; onCommand hands each
 * OK click to unlockWith and stays open after a wrong password; done releases the flag and clears
 * the box; the destructor releases it if done was never reached.
 */
#include "dialogs/check_password.h"

#include <QLineEdit>

#include "cipher/secure_wipe.h"
#include "dialogs/owned_messages.h"
#include "platform/message_seam.h"
#include "resources/dialog_templates.h"
#include "resources/templates/check_password_template.h"
#include "store/app_settings.h"
#include "ui/text_codec.h"

namespace svk {

namespace {

// The process-wide "a CCheckPassword is open" flag (user-interface thread only).
bool g_checkPasswordOpen = false;

}  // namespace

CCheckPassword::CCheckPassword(AppSettings& settings, UnlockPurpose purpose, QWidget* owner)
    : ui::CDialogBox(owner), settings_(settings) {
    request_.purpose = purpose;
    buildFromTemplate(*ui::findDialogTemplate(ui::check_password::kDialogId));
    // A dialog frame, like the boxes: the controls stand where the template puts them.
    setFixedSize(size());
    if (auto* box = ui::control<QLineEdit>(this, ui::check_password::kPasswordBox)) {
        box->setEchoMode(QLineEdit::Password);
        box->setFocus();
    }
}

CCheckPassword::~CCheckPassword() {
    if (holdsOpenFlag_) g_checkPasswordOpen = false;
}

bool CCheckPassword::anyOpen() { return g_checkPasswordOpen; }

int CCheckPassword::exec() {
    // Another one is open: give up at once and leave its flag alone.
    if (g_checkPasswordOpen) return QDialog::Rejected;
    g_checkPasswordOpen = true;
    holdsOpenFlag_ = true;
    // The two dialogs must not look alike.
    ui::writeText(this, ui::check_password::kPromptLabel,
                  request_.purpose == UnlockPurpose::StoredPasswords ? ui::kStorePasswordPrompt
                                                                     : ui::kStartupPasswordPrompt);
    clearPasswordBox();
    return QDialog::exec();
}

void CCheckPassword::done(int result) {
    if (holdsOpenFlag_) {
        g_checkPasswordOpen = false;
        holdsOpenFlag_ = false;
    }
    clearPasswordBox();
    QDialog::done(result);
}

void CCheckPassword::onCommand(int id, int notification) {
    if (id != ui::check_password::kOkButton || notification != ui::kNotifyClicked) return;
    auto* box = ui::control<QLineEdit>(this, ui::check_password::kPasswordBox);
    if (box == nullptr) return;
    // The typed text is held as bytes in a WipedString.
    WipedString password(ui::toBytes(box->text()));
    // An empty entry is not passed to unlockWith; the dialog stays open.
    if (password.get().empty()) {
        ShowOwnedMessage(this, "Error", "", "Please enter the password.", kIconExclamation);
        return;
    }
    switch (unlockWith(settings_, request_, password.get())) {
        case UnlockStatus::Unlocked:
            accept();
            return;
        case UnlockStatus::Failed:  // reported
            reject();
            return;
        case UnlockStatus::WrongPassword:
            break;
    }
    ShowOwnedMessage(this, "Error", "", "Wrong password.", kIconExclamation);
    // Cleared so the next try starts empty.
    clearPasswordBox();
}

void CCheckPassword::clearPasswordBox() {
    if (auto* box = ui::control<QLineEdit>(this, ui::check_password::kPasswordBox)) box->clear();
}

}  // namespace svk
