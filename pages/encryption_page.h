#pragma once
// CWindowEncryption: the page that encrypts a typed text or a chosen file (dialog 97). One object
// for the whole run; the decryption job reaches it with WM_DECRYPTION_STARTED.
//
// Text mode: the text is trimmed of surrounding blanks, encrypted with the default or an asked
// password into a printable text (in the format chosen on the Settings page), and shown; "Copy" puts it on the clipboard. Counters show the
// input length and what is still available below the box's limit.
#include <string>

#include "pages/text_outcome_messages.h"
#include "store/encryption_format.h"
#include "pages/work_page.h"

namespace svk {

// Most characters a user may type into the text box, and the result box's limit.
inline constexpr int kEncryptionInputLimit = 524'224;   // 7FFC0 hexadecimal
inline constexpr int kEncryptionResultLimit = 1'048'576;  // 100000 hexadecimal

class CWindowEncryption : public CWorkPage {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 550;
    static constexpr int kMinimumHeight = 500;

    CWindowEncryption(QWidget* parent, WorkPageServices services);

    // "Encrypt with password check confirmation" as the last operation took it.
    bool checkFlag() const { return checkFlag_; }
    int inputLength() const { return inputLength_; }
    int available() const { return available_; }

protected:
    void runMain() override;
    void onInputChanged() override;
    void showTextModeExtras() override;
    void writeExtraControls() override;
    CWindowProgress* makeProgressWindow(CWorkPage* encryptionPage, CWorkPage* decryptionPage) override;

private:
    // Text mode: the trimmed text through the text encryption, the result shown.
    void runText(EncryptionFormat format);
    // File mode after the password: header, pre-check, the question about other names, the job.
    void encryptFile(std::string password, int passes);
    // The same in the modern format: pre-check, the question about other names, the job.
    void encryptModernFile(std::string password);

    bool checkFlag_ = false;
    int inputLength_ = 0;
    int available_ = 0;
};

}  // namespace svk
