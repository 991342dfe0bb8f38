#include "pages/encryption_page.h"

#include <QPlainTextEdit>

#include "cipher/encrypted_text.h"
#include "cipher/secure_wipe.h"
#include "jobs/encryption_thread.h"
#include "jobs/modern_encryption_thread.h"
#include "operations/operation_password.h"
#include "operations/text_encryption.h"
#include "page_services/modern_text_task.h"
#include "page_services/password_prompt.h"
#include "page_services/text_limit.h"
#include "pages/progress_window.h"
#include "resources/templates/encryption_page_template.h"
#include "resources/window_messages.h"
#include "store/app_settings.h"
#include "store/encryption_format.h"

namespace svk {

namespace ids = ui::encryption_page;

namespace {

WorkPageIds encryptionIds() {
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
        ids::kEncryptAndCopyButton,
        ids::kEncryptButton,
        101,
        {ids::kInputLengthLabel, ids::kInputLengthBox, ids::kAvailableLabel, ids::kAvailableBox,
         ids::kCharactersLabel},
        WM_DECRYPTION_STARTED,
        "encrypt",
    };
}

}  // namespace

CWindowEncryption::CWindowEncryption(QWidget* parent, WorkPageServices services)
    : CWorkPage(parent, ids::kDialogId, QSize(kMinimumWidth, kMinimumHeight), encryptionIds(), std::move(services),
                kEncryptionInputLimit, kEncryptionResultLimit) {
    if (QWidget* w = item(ids::kInputLengthBox)) w->setAccessibleName(QStringLiteral("Input text length"));
    if (QWidget* w = item(ids::kAvailableBox)) w->setAccessibleName(QStringLiteral("available for input"));
    inputLength_ = TextLimit::length(inputBox());
    available_ = inputLimit() - inputLength_;
    checkFlag_ = settings().encryptWithPasswordCheck;
    initialisePage();
}

void CWindowEncryption::showTextModeExtras() {
    for (int id : {ids::kInputLengthLabel, ids::kAvailableLabel, ids::kCharactersLabel, ids::kInputLengthBox,
                   ids::kAvailableBox})
        ui::showControl(this, id, true);
    inputLength_ = 0;
    available_ = inputLimit();
}

void CWindowEncryption::writeExtraControls() {
    // The counters describe the box as it is now (after trimming, say).
    inputLength_ = TextLimit::length(inputBox());
    available_ = inputLimit() - inputLength_;
    ui::writeInt(this, ids::kInputLengthBox, inputLength_);
    ui::writeInt(this, ids::kAvailableBox, available_);
}

void CWindowEncryption::onInputChanged() {
    // Counted in the box, in the characters its limit counts.
    inputLength_ = TextLimit::length(inputBox());
    available_ = inputLimit() - inputLength_;
    ui::writeInt(this, ids::kInputLengthBox, inputLength_);
    ui::writeInt(this, ids::kAvailableBox, available_);
}

void CWindowEncryption::runMain() {
    readControls();
    resultText_.clear();
    checkFlag_ = settings().encryptWithPasswordCheck;
    // The choice of the Settings page, as it stands in the configuration file now.
    const EncryptionFormat format = chosenEncryptionFormat(settings().dataFolder);
    if (mode_ == Mode::Text) {
        runText(format);
        return;
    }
    const bool modern = format == EncryptionFormat::Modern;
    if (!checkFilePaths()) return;

    PasswordRequest request;
    request.mode = PasswordMode::Encryption;
    request.checkFlag = checkFlag_;
    request.modernFormat = modern;
    PasswordAnswer answer;
    const bool ok = takeOperationPassword(
        settings(), [this](const PasswordRequest& r, PasswordAnswer& a) { return passwordPrompt().askPassword(this, r, a); },
        request, answer);
    WipedString password(std::move(answer.password));
    secureWipe(answer.password);
    if (!ok) return;
    checkFlag_ = answer.checkFlag;

    if (modern) {
        // No passes and no check value: the format has neither.
        encryptModernFile(std::move(password.get()));
        writeControls();
        return;
    }
    // Nothing we write carries a check value (in this format it is the key material itself),
    // whatever the flag says.
    encryptFile(std::move(password.get()), answer.passes);
    writeControls();
}

void CWindowEncryption::runText(EncryptionFormat format) {
    trimBlanks(inputText_);
    TextEncryptionSteps steps;
    steps.settings = &settings();
    steps.format = format;
    steps.checkFlag = checkFlag_;
    steps.askPassword = [this](const PasswordRequest& r, PasswordAnswer& a) {
        return passwordPrompt().askPassword(this, r, a);
    };
    steps.runKeyWork = runWithBusyCursor;
    TextEncryption done = encryptText(inputText_, steps);
    checkFlag_ = done.checkFlag;
    showTextOutcome(this, done.outcome, TextDirection::Encryption);
    switch (done.outcome.status) {
        case TextStatus::Empty:
        case TextStatus::ZeroCharacter:
        case TextStatus::Cancelled:
            return;  // refused before any password was used: the boxes stay as they are
        default:
            break;
    }
    resultText_ = std::move(done.encrypted);
    writeControls();
}

void CWindowEncryption::encryptFile(std::string password, int passes) {
    // The job copies the key when it is made; this cipher (and with it the key) goes right after.
    CCipher cipher;
    WipedString header(BuildEncryptedHeader(cipher, std::move(password), passes));
    if (header.get().empty()) return;  // reported
    FileJob& job = settings().fileJob;
    job.sourcePath = sourcePath_;
    job.targetPath = targetPath_;
    if (!job.PrecheckFileJob() || !confirmOtherNames()) return;
    job.headerText = header.get();
    startFileJob([&](CWindowProgress& window) {
        return std::make_unique<CEncryptionThread>(job, cipher, passes, window.observer(), applicationDataFolder(),
                                                   window.waiter());
    });
    secureWipe(job.headerText);
}

void CWindowEncryption::encryptModernFile(std::string password) {
    WipedString kept(std::move(password));
    FileJob& job = settings().fileJob;
    job.sourcePath = sourcePath_;
    job.targetPath = targetPath_;
    if (!job.PrecheckFileJob() || !confirmOtherNames()) return;
    startFileJob([&](CWindowProgress& window) {
        // The job copies the password and wipes the one it was given.
        return std::make_unique<CModernEncryptionThread>(job, kept.get(), window.observer(), applicationDataFolder(),
                                                         window.waiter());
    });
}

CWindowProgress* CWindowEncryption::makeProgressWindow(CWorkPage* encryptionPage, CWorkPage* decryptionPage) {
    return new CWindowProgressEncrypt(encryptionPage != nullptr ? encryptionPage : this, decryptionPage);
}

}  // namespace svk
