#include "pages/decryption_page.h"

#include "cipher/encrypted_text.h"
#include "cipher/secure_wipe.h"
#include "jobs/decryption_thread.h"
#include "jobs/prepare_decryption.h"
#include "pages/operation_password.h"
#include "pages/password_prompt.h"
#include "pages/progress_window.h"
#include "resources/templates/decryption_page_template.h"
#include "resources/window_messages.h"
#include "store/app_settings.h"

namespace svk {

namespace ids = ui::decryption_page;

namespace {

WorkPageIds decryptionIds() {
    return WorkPageIds{
        ids::kTextRadio,
        ids::kFileRadio,
        ids::kInputTextLabel,
        ids::kSourceFileLabel,
        ids::kResultTextLabel,
        ids::kTargetFileLabel,
        ids::kInputTextBox,
        ids::kResultTextBox,
        ids::kSourcePathBox,
        ids::kTargetPathBox,
        ids::kSourceBrowseButton,
        ids::kTargetBrowseButton,
        ids::kJobNote,
        ids::kClearFieldsButton,
        ids::kCopyButton,
        ids::kDecryptAndCopyButton,
        ids::kDecryptButton,
        123,  // "Decrypted text" is wider than its counterpart
        {},
        WM_ENCRYPTION_STARTED,
        "decrypt",
    };
}

}  // namespace

CWindowDecryption::CWindowDecryption(QWidget* parent, WorkPageServices services)
    : CWorkPage(parent, ids::kDialogId, QSize(kMinimumWidth, kMinimumHeight), decryptionIds(), std::move(services),
                kDecryptionInputLimit, kDecryptionResultLimit) {
    initialisePage();
    // The result box stays disabled until something is typed or pasted.
    ui::enableControl(this, ids::kResultTextBox, false);
}

void CWindowDecryption::onInputChanged() {
    ui::showControl(this, ids::kResultTextBox, true);
    ui::enableControl(this, ids::kResultTextBox, true);
}

void CWindowDecryption::showTextModeExtras() { ui::enableControl(this, ids::kResultTextBox, false); }

void CWindowDecryption::runMain() {
    readControls();
    resultText_.clear();

    if (mode_ == Mode::Text) {
        trimBlanks(inputText_);
        if (inputText_.empty()) {
            warn("Please enter the text you want to decrypt.");
            return;
        }
    } else if (!checkFilePaths()) {
        return;
    }

    // From here on every way out shows the state: the normalised input and the (maybe empty)
    // result.
    inputText_ = NormaliseEncryptedText(inputText_);
    struct WriteBack {
        CWindowDecryption* page;
        ~WriteBack() { page->writeControls(); }
    } writeBack{this};

    if (mode_ == Mode::File) {
        decryptFile();
        return;
    }

    const std::optional<EncryptedHeader> header = ParseEncryptedHeader(inputText_);
    if (!header) {
        warn(kTextNotEncrypted);
        return;
    }
    std::optional<std::string> password = askPassword(*header);
    if (!password) return;

    if (!OpenEncryptedHeader(settings().cipher, *header, std::move(*password))) {
        warn(kWrongPassword);
        return;
    }
    std::optional<std::string> plain = DecryptTextBody(settings().cipher, *header, inputText_);
    if (!plain) {
        warn(kTextNotEncrypted);
        return;
    }
    resultText_ = std::move(*plain);
}

std::optional<std::string> CWindowDecryption::askPassword(const EncryptedHeader& header) {
    // A check value lets the password be verified; without one a typing error would only show as
    // a garbled result, so the settings may ask for the password twice.
    const bool confirm = header.checkValue.empty() && settings().confirmOnDecrypt;
    PasswordRequest request;
    request.mode = PasswordMode::Decryption;
    request.confirm = confirm;
    PasswordAnswer answer;
    const bool ok = takeOperationPassword(settings(), passwordPrompt(), this, request, answer);
    WipedString password(std::move(answer.password));
    secureWipe(answer.password);
    if (!ok) return std::nullopt;
    return std::optional<std::string>(std::move(password.get()));
}

void CWindowDecryption::decryptFile() {
    FileJob& job = settings().fileJob;
    job.sourcePath = sourcePath_;
    job.targetPath = targetPath_;
    if (!job.PrecheckFileJob()) return;
    // The job copies the key when it is made; this cipher (and with it the key) goes right after.
    CCipher cipher;
    const DecryptionSetup setup =
        prepareDecryption(job, cipher, [this](const EncryptedHeader& header) { return askPassword(header); });
    if (setup != DecryptionSetup::Ready || !confirmOtherNames()) return;
    startFileJob([&](CWindowProgress& window) {
        return std::make_unique<CDecryptionThread>(job, cipher, window.observer(), applicationDataFolder(),
                                                   window.waiter());
    });
}

CWindowProgress* CWindowDecryption::makeProgressWindow(CWorkPage* encryptionPage, CWorkPage* decryptionPage) {
    return new CWindowProgressDecrypt(encryptionPage, decryptionPage != nullptr ? decryptionPage : this);
}

}  // namespace svk
