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
//     int passes = dialog.passes();                          // chosen with "Ok" (encryption)
//
// At most one is open at a time: exec() of a second one returns Rejected at once without
// showing anything, so a hot key pressed while the dialog is open ends silently.
//
// The password check option (1155) is shown unchecked and disabled with a note: in this format
// the check value would be the key itself. checkFlag() is therefore always false.
#include <QRect>
#include <QSize>
#include <string>

#include "ui/dialog_builder.h"

namespace svk {

class AppSettings;

// The tooltips and the note of the controls that do not apply to the modern format.
inline constexpr char kModernHasNoPasses[] =
    "Passes do not apply to the modern format: it encrypts once, with AES-256-GCM.";
inline constexpr char kModernHasNoCheckValue[] =
    "The password check does not apply to the modern format: it detects a wrong password by itself.";
inline constexpr char kModernCheckNote[] = "(not used by the modern format)";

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
    // Encryption in the modern format: it has neither passes nor a check value, so those controls
    // are shown disabled and "Ok" leaves the operation's passes alone. Ignored when decrypting.
    void setModernFormat(bool on) { modernFormat_ = on; }

    // Accepted only through "Ok"; Rejected when another password dialog is open.
    int exec() override;

    // After Accepted: the password without the blanks around it (handed over once).
    std::string takePassword();
    // After Accepted: the password-check option; never on.
    bool checkFlag() const { return false; }
    // Encryption: the number of passes chosen (clamped to kMinPasses..kMaxPasses) when "Ok" was pressed.
    int passes() const { return passes_; }

    // Whether a password dialog is open in this program.
    static bool anyOpen();

protected:
    void onCommand(int id, int notification) override;
    void done(int result) override;
    void readControls() override;
    void writeControls() override;

private:
    void initialise();
    // The stored entries' names into the combo box, the first one chosen.
    void fillStoredCombo();
    // The passes and the check option as the format of the encryption has them.
    void showFormat(bool modern);
    void fitToShownControls();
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
    bool modernFormat_ = false;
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
    // Where the template puts "Ok" and how large it makes the dialog (encryption shows it all).
    QRect templateOk_;
    QSize templateSize_;
};

}  // namespace svk
