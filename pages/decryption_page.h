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
#include <optional>
#include <string>

#include "cipher/encrypted_text.h"
#include "pages/work_page.h"

namespace svk {

inline constexpr int kDecryptionInputLimit = 1'048'576;
inline constexpr int kDecryptionResultLimit = 524'224;

class CWindowDecryption : public CWorkPage {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 550;
    static constexpr int kMinimumHeight = 500;

    CWindowDecryption(QWidget* parent, WorkPageServices services);

protected:
    void runMain() override;
    void onInputChanged() override;
    void showTextModeExtras() override;
    bool resultIsSecret() const override { return true; }
    CWindowProgress* makeProgressWindow(CWorkPage* encryptionPage, CWorkPage* decryptionPage) override;

private:
    // The default decryption password, else the dialog's (asked twice when the header carries no
    // check value and the settings want a confirmation); nullopt when the user cancelled.
    std::optional<std::string> askPassword(const EncryptedHeader& header);
    // File mode after the checks: pre-check, header and password, the question about other
    // names, the job.
    void decryptFile();
};

}  // namespace svk
