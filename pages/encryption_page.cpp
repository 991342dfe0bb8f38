#include "pages/encryption_page.h"

#include <QPlainTextEdit>

#include "cipher/encrypted_text.h"
#include "cipher/secure_wipe.h"
#include "operations/file_encryption.h"
#include "pages/modern_text_encryption.h"
#include "operations/operation_password.h"
#include "pages/password_prompt.h"
#include "pages/progress_window.h"
#include "pages/text_limit.h"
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
    const bool modern = chosenEncryptionFormat(settings().dataFolder) == EncryptionFormat::Modern;

    if (mode_ == Mode::Text) {
        trimBlanks(inputText_);
        if (inputText_.empty()) {
            warn("Please enter the text you want to encrypt.");
            return;
        }
        if (!modern && inputText_.find('\0') != std::string::npos) {
            warn(kTextWithZeroCharacter);
            return;
        }
    } else {
        if (checkFilePaths()) encryptFile(modern);
        return;
    }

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
        ModernTextResult sealed = encryptModernText(inputText_, std::move(password.get()));
        if (sealed.status != ModernStatus::Ok) reportModernTextFailure(sealed.status);
        resultText_ = std::move(sealed.armored);
        writeControls();
        return;
    }
    // Nothing we write carries a check value (in this format it is the key material itself),
    // whatever the flag says.
    const int passes = answer.passes;
    resultText_ = EncryptTextMessage(settings().cipher, inputText_, std::move(password.get()), passes);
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
    if (result.status == FileOperationStatus::GaveUp) return;
    checkFlag_ = result.checkFlag;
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
    return new CWindowProgressEncrypt(encryptionPage != nullptr ? encryptionPage : this, decryptionPage);
}

}  // namespace svk
