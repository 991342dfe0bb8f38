/*
 * Encrypts on the Encryption page, on top of CWorkPage: it supplies the page's control ids, keeps
 * the text-mode length counters in step with the input box, and runs one operation per press of
 * the main button. runMain reads the controls, takes the password-check setting and the format
 * from the configuration afresh, then goes to runText or encryptFile. Both hand the work to the
 * text or file encryption operation and show its outcome. checkFlag_ then holds the flag that
 * operation returned, for the public accessor.
 */
#include "pages/encryption_page.h"

#include <QPlainTextEdit>

#include "cipher/encrypted_text.h"
#include "cipher/secure_wipe.h"
#include "operations/file_encryption.h"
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

// The fields are in WorkPageIds order; the braced list names the five counter controls that text
// mode shows.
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
    // Each accessible name is set only when the dialog has that control.
    if (QWidget* w = item(ids::kInputLengthBox)) w->setAccessibleName(QStringLiteral("Input text length"));
    if (QWidget* w = item(ids::kAvailableBox)) w->setAccessibleName(QStringLiteral("available for input"));
    // The counters start from whatever the box holds; for example, 10 characters leave
    // inputLimit() - 10 available.
    inputLength_ = TextLimit::length(inputBox());
    available_ = inputLimit() - inputLength_;
    checkFlag_ = settings().encryptWithPasswordCheck;
    initialisePage();
}

void CWindowEncryption::showTextModeExtras() {
    for (int id : {ids::kInputLengthLabel, ids::kAvailableLabel, ids::kCharactersLabel, ids::kInputLengthBox,
                   ids::kAvailableBox})
        ui::showControl(this, id, true);
    // The counters are reset for an empty box here but are written to their controls only by
    // writeExtraControls or onInputChanged.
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
    // The flag is re-read for every run, so a value an earlier operation returned does not carry
    // over into the next one.
    checkFlag_ = settings().encryptWithPasswordCheck;
    // The choice of the Settings page, as it stands in the configuration file now.
    const EncryptionFormat format = chosenEncryptionFormat(settings().dataFolder);
    if (mode_ == Mode::Text) {
        runText(format);
        return;
    }
    if (checkFilePaths()) encryptFile(format == EncryptionFormat::Modern);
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
    // Key work for text runs on this thread under a busy cursor, not behind a wait box.
    steps.runKeyWork = runWithBusyCursor;
    TextEncryption done = encryptText(inputText_, steps);
    checkFlag_ = done.checkFlag;
    showTextOutcome(this, done.outcome, TextDirection::Encryption);
    // These three statuses leave both boxes unchanged, since nothing is written back.
    switch (done.outcome.status) {
        case TextStatus::Empty:
        case TextStatus::ZeroCharacter:
        case TextStatus::Cancelled:
            return;  // refused before any password was used: the boxes stay as they are
        default:
            break;
    }
    // Every other status, failures included, writes back the trimmed input and the result, which
    // may be empty.
    resultText_ = std::move(done.encrypted);
    writeControls();
}

void CWindowEncryption::encryptFile(bool modern) {
    FileEncryptionInput input;
    input.sourcePath = sourcePath_;
    input.targetPath = targetPath_;
    input.modern = modern;
    input.checkFlag = checkFlag_;
    input.applicationData = applicationData();
    input.settings = &settings();
    input.passwordFirst = true;
    FileOperationResult result = encryptFileOperation(input, fileQuestions());
    // Giving up changes nothing: the flag, the boxes and the counters stay as they were.
    if (result.status == FileOperationStatus::GaveUp) return;
    checkFlag_ = result.checkFlag;
    // Without a job the operation ended before any file work started, and the report shows why.
    if (result.job) {
        startFileJob([&](CWindowProgress& window) {
            return result.job->makeThread(window.observer(), window.waiter(), jobFlags());
        });
    } else {
        reportFileOperation(result);
    }
    writeControls();
}

CWindowProgress* CWindowEncryption::makeProgressWindow(CWorkPage* encryptionPage, CWorkPage* decryptionPage) {
    // With no encryption page given, this page is used; the decryption page is passed as it is,
    // even when null.
    return new CWindowProgressEncrypt(encryptionPage != nullptr ? encryptionPage : this, decryptionPage);
}

}  // namespace svk
