#pragma once
// CWindowPasswordEncDec: dialog 110, "Enter password". Asked before one encryption or decryption
// whenever no default password applies (the Encryption and Decryption pages, the hot keys). The
// password is typed (twice when encrypting, or when decrypting with confirmation) or taken from
// a stored entry chosen by name; encrypting also asks the number of passes.
//
// Use:
//     CWindowPasswordEncDec dialog(settings, CWindowPasswordEncDec::kEncryption, owner);
//     dialog.setConfirmFlag(settings.confirmOnDecrypt);   // decryption of data without check value
//     if (dialog.exec() != QDialog::Accepted) return;      // given up: stop without a message
//     WipedString password(dialog.takePassword());         // blanks around it removed
//     int passes = settings.passesForOperation;             // set by "Ok" (encryption)
//
// At most one is open at a time: exec() of a second one returns Rejected at once without
// showing anything, so a hot key pressed while the dialog is open ends silently.
//
// The password check option (1155) is shown unchecked and disabled with a note: in this format
// the check value would be the key itself. checkFlag() is therefore always false.
#include <string>

#include "ui/dialog_builder.h"

namespace svk {

class AppSettings;

class CWindowPasswordEncDec : public ui::CDialogBox {
    Q_OBJECT
public:
    enum Mode { kDecryption = 0, kEncryption = 1 };

    CWindowPasswordEncDec(AppSettings& settings, int mode, QWidget* owner = nullptr);
    ~CWindowPasswordEncDec() override;

    // Decryption: ask the password twice. Ignored when encrypting.
    void setConfirmFlag(bool on) { confirmFlag_ = on; }
    // The caller's preset of the password-check option; the option stays off (see above).
    void setCheckFlag(bool on) { (void)on; }

    // Accepted only through "Ok"; Rejected when another password dialog is open.
    int exec() override;

    // After Accepted: the password without the blanks around it (handed over once).
    std::string takePassword();
    // After Accepted: the password-check option; never on.
    bool checkFlag() const { return false; }

    // Whether a password dialog is open in this program.
    static bool anyOpen();

protected:
    void onCommand(int id, int notification) override;
    void done(int result) override;
    void readControls() override;
    void writeControls() override;

private:
    void initialise();
    void onSelectFromStored();
    void onEnterManually();
    void onStoredSelectionChange();
    void onOk();
    void applySourceChoice();
    const std::string& entryPassword(int index) const;
    void forgetTexts();

    AppSettings& settings_;
    int mode_;
    bool confirmFlag_ = false;
    bool holdsOpenFlag_ = false;
    bool writing_ = false;  // control changes made by writeControls are not the user's

    // The state exchanged with the controls.
    std::string password_;
    std::string confirmation_;
    int sourceChoice_ = 1;  // 0 stored, 1 manual
    int storedIndex_ = -1;
    int passes_ = 1;
    bool confirmationVisible_ = false;

    std::string result_;
};

}  // namespace svk
