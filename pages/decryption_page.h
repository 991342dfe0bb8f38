#pragma once
// CWindowDecryption: the page that decrypts a pasted encrypted text or an encrypted file
// (dialog 98), the mirror image of the Encryption page. One object for the whole run; the
// encryption job reaches it with WM_ENCRYPTION_STARTED.
//
// Text mode: the pasted text is normalised (a text wrapped by a mail program still decrypts; the
// box shows it normalised), its header read, the password taken from the default or asked (twice
// when the text carries no check value and the settings ask for a confirmation), and the decrypted
// text shown. Its bytes are shown as UTF-8, or as Windows-1252 when they are not valid UTF-8
// (texts from Windows installations). "Copy" offers it to the clipboard as a secret.
//
// Texts and files in the modern format are told by their data, whatever format new encryptions
// use: the password is asked once (a wrong one is detected, so nothing is typed twice) and a
// text is opened away from the user-interface thread behind the wait box. A file job that finds
// the password wrong leaves every file as it was and the page asks for the password again.
#include <optional>
#include <string>

#include "cipher/encrypted_text.h"
#include "cipher/modern_armor.h"
#include "operations/file_decryption.h"
#include "pages/work_page.h"

namespace svk {

class DecryptionJobWatch;

inline constexpr int kDecryptionInputLimit = 1'048'576;
inline constexpr int kDecryptionResultLimit = 524'224;

class CWindowDecryption : public CWorkPage {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 550;
    static constexpr int kMinimumHeight = 500;

    CWindowDecryption(QWidget* parent, WorkPageServices services);
    ~CWindowDecryption() override;

    // Asks the password again when this page's modern file job found it wrong; asks whether to
    // decrypt anyway when a file's filler did not decrypt as expected.
    void onFileJobEnded() override;

protected:
    void runMain() override;
    // A file that is not encrypted is told so before any question about the target.
    bool sourceAccepted() override;
    void onInputChanged() override;
    void showTextModeExtras() override;
    bool resultIsSecret() const override { return true; }
    CWindowProgress* makeProgressWindow(CWorkPage* encryptionPage, CWorkPage* decryptionPage) override;

private:
    // Text mode: the trimmed text through the text decryption, the result shown.
    void runText();
    // The file operation of File mode (the paths of the page, or those of the last job in a
    // retry round), then its job.
    void decryptFile(DecryptionRound round);
    FileDecryptionInput fileInput(DecryptionRound round);
    // The same file again after a wrong password, unless the page has moved on meanwhile.
    void retryModernFile();
    // After a filler mismatch: "Decrypt it anyway?", then the same file again, unless the page has
    // moved on meanwhile.
    void retryCompatibleFile();

    // Made with the first job; a child of the progress window, so it outlives every job.
    DecryptionJobWatch* watch_ = nullptr;
    std::string retrySource_;
    std::string retryTarget_;
    // The password of the running compatible job, wiped when its end needs no question.
    std::string retryPassword_;
};

}  // namespace svk
