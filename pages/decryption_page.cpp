#include "pages/decryption_page.h"

#include <QObject>
#include <QTimer>
#include <atomic>

#include "cipher/encrypted_text.h"
#include "cipher/modern_container.h"
#include "cipher/modern_key_cost.h"
#include "cipher/modern_messages.h"
#include "cipher/secure_wipe.h"
#include "jobs/decryption_format.h"
#include "jobs/decryption_thread.h"
#include "jobs/modern_decryption_thread.h"
#include "jobs/prepare_decryption.h"
#include "operations/operation_password.h"
#include "operations/text_decryption.h"
#include "page_services/modern_text_task.h"
#include "page_services/password_prompt.h"
#include "pages/progress_window.h"
#include "pages/text_outcome_messages.h"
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

// Passes a decryption job's reports on to the progress window and keeps how the job ended that
// asks for a question afterwards (a wrong password of the modern format, a filler that did not
// decrypt as expected): the job object is gone by the time its end reaches the page. A child of
// the progress window, whose job ends before its children go.
class DecryptionJobWatch : public QObject, public JobObserver {
public:
    explicit DecryptionJobWatch(QObject* window) : QObject(window) {}

    // Before each job: where its reports go, and a modern job itself (it must outlive its jobEnded).
    JobObserver& watch(JobObserver& inner) {
        inner_ = &inner;
        modernJob_ = nullptr;
        wrongPassword_.store(false);
        fillerMismatch_.store(false);
        return *this;
    }
    void setModernJob(const CModernFileJobThread* job) { modernJob_ = job; }
    // Whether the last job ended with a wrong password / a filler mismatch; asked once.
    bool takeWrongPassword() { return wrongPassword_.exchange(false); }
    bool takeFillerMismatch() { return fillerMismatch_.exchange(false); }

    void jobStarted(JobKind kind) override { inner_->jobStarted(kind); }
    void progressChanged(const JobProgress& progress) override { inner_->progressChanged(progress); }
    void jobEnded(JobKind kind, JobOutcome outcome) override {
        // On the job's thread, its status final: this is the job's last call.
        wrongPassword_.store(modernJob_ != nullptr && modernJob_->modernStatus() == ModernStatus::WrongPassword);
        fillerMismatch_.store(outcome == JobOutcome::FillerMismatch);
        inner_->jobEnded(kind, outcome);
    }

private:
    JobObserver* inner_ = nullptr;
    const CModernFileJobThread* modernJob_ = nullptr;
    std::atomic<bool> wrongPassword_{false};
    std::atomic<bool> fillerMismatch_{false};
};

CWindowDecryption::CWindowDecryption(QWidget* parent, WorkPageServices services)
    : CWorkPage(parent, ids::kDialogId, QSize(kMinimumWidth, kMinimumHeight), decryptionIds(), std::move(services),
                kDecryptionInputLimit, kDecryptionResultLimit) {
    initialisePage();
    // The result box stays disabled until something is typed or pasted.
    ui::enableControl(this, ids::kResultTextBox, false);
}

CWindowDecryption::~CWindowDecryption() { secureWipe(retryPassword_); }

void CWindowDecryption::onInputChanged() {
    ui::showControl(this, ids::kResultTextBox, true);
    ui::enableControl(this, ids::kResultTextBox, true);
}

void CWindowDecryption::showTextModeExtras() { ui::enableControl(this, ids::kResultTextBox, false); }

void CWindowDecryption::runMain() {
    readControls();
    resultText_.clear();

    if (mode_ == Mode::Text) {
        runText();
        return;
    }
    if (!checkFilePaths()) return;
    // From here on every way out shows the state.
    struct WriteBack {
        CWindowDecryption* page;
        ~WriteBack() { page->writeControls(); }
    } writeBack{this};
    decryptFile();
}

void CWindowDecryption::runText() {
    trimBlanks(inputText_);
    if (inputText_.empty()) {
        warn("Please enter the text you want to decrypt.");
        return;
    }
    TextDecryptionSteps steps;
    steps.settings = &settings();
    steps.askPassword = [this](const PasswordRequest& r, PasswordAnswer& a) {
        return passwordPrompt().askPassword(this, r, a);
    };
    steps.acceptKeyCost = [this](const std::string& warning) { return ask(warning + "\n" + kModernKeyCostQuestion); };
    steps.runKeyWork = [this](const std::function<void()>& work) { return runWithWaitBox(this, work); };
    TextDecryption done = decryptText(inputText_, steps);
    showTextOutcome(this, done.outcome, TextDirection::Decryption);
    // Shown whatever the end: the (normalised) input and the (maybe empty) result.
    resultText_ = std::move(done.plain);
    secureWipe(done.plain);
    writeControls();
}

std::optional<std::string> CWindowDecryption::askPassword(const EncryptedHeader& header) {
    // A check value verifies the password; without one only the filler tells a typing error, and a
    // file from elsewhere may have none, so the settings may ask for the password twice.
    return askPassword(header.checkValue.empty() && settings().confirmOnDecrypt);
}

std::optional<std::string> CWindowDecryption::askPassword(bool confirm, bool offerDefault) {
    PasswordRequest request;
    request.mode = PasswordMode::Decryption;
    request.confirm = confirm;
    PasswordAnswer answer;
    const PasswordCallback ask = [this](const PasswordRequest& r, PasswordAnswer& a) {
        return passwordPrompt().askPassword(this, r, a);
    };
    const bool ok = offerDefault ? takeOperationPassword(settings(), ask, request, answer)
                                 : passwordPrompt().askPassword(this, request, answer);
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
    switch (detectDecryptionFormat(job)) {
        case DecryptionFormat::Refused:
            return;  // reported, the source closed
        case DecryptionFormat::Modern:
            if (const auto cost = modernFileKeyCostWarning(job); cost && !ask(*cost + "\n" + kModernKeyCostQuestion)) {
                job.sourceFile.close();
                return;
            }
            decryptModernFile(/*retry=*/false);
            return;
        case DecryptionFormat::Compatible:
            break;
    }
    decryptCompatibleFile(CompatibleRound::First);
}

void CWindowDecryption::decryptCompatibleFile(CompatibleRound round) {
    FileJob& job = settings().fileJob;
    // The job copies the key when it is made; this cipher (and with it the key) goes right after.
    CCipher cipher;
    DecryptionAnswers answers;
    answers.password = [&](const EncryptedHeader& header) -> std::optional<std::string> {
        if (round == CompatibleRound::DecryptAnyway) return retryPassword_;
        // Asked again after a filler mismatch: a default password would only be wrong again.
        std::optional<std::string> given =
            round == CompatibleRound::AskAgain
                ? askPassword(header.checkValue.empty() && settings().confirmOnDecrypt, /*offerDefault=*/false)
                : askPassword(header);
        // Kept until the job has ended: "Decrypt it anyway?" must not ask for it again.
        if (given) retryPassword_ = *given;
        return given;
    };
    answers.decryptUncheckedInPlace = [this] { return ask(kDecryptUncheckedInPlaceQuestion); };
    answers.checkFiller = round != CompatibleRound::DecryptAnyway;
    const DecryptionSetup setup = prepareDecryption(job, cipher, answers);
    if (setup != DecryptionSetup::Ready || (round == CompatibleRound::First && !confirmOtherNames())) {
        secureWipe(retryPassword_);
        return;
    }
    retrySource_ = job.sourcePath;
    retryTarget_ = job.targetPath;
    const bool started = startFileJob([&](CWindowProgress& window) {
        if (watch_ == nullptr) watch_ = new DecryptionJobWatch(&window);
        return std::make_unique<CDecryptionThread>(job, cipher, watch_->watch(window.observer()),
                                                   applicationDataFolder(), window.waiter());
    });
    if (!started) secureWipe(retryPassword_);
}

void CWindowDecryption::decryptModernFile(bool retry) {
    FileJob& job = settings().fileJob;
    // Asked once, as a wrong one is detected. A retry follows a wrong password, so a default one
    // would only be wrong again: the dialog asks.
    std::optional<std::string> asked = askPassword(/*confirm=*/false, /*offerDefault=*/!retry);
    if (!asked) {
        job.sourceFile.close();
        return;
    }
    WipedString password(std::move(*asked));
    secureWipe(*asked);
    if (!retry && !confirmOtherNames()) return;
    retrySource_ = job.sourcePath;
    retryTarget_ = job.targetPath;
    startFileJob([&](CWindowProgress& window) {
        if (watch_ == nullptr) watch_ = new DecryptionJobWatch(&window);
        JobObserver& observer = watch_->watch(window.observer());
        auto thread = std::make_unique<CModernDecryptionThread>(job, password.get(), observer, applicationDataFolder(),
                                                                window.waiter());
        watch_->setModernJob(thread.get());
        return thread;
    });
}

void CWindowDecryption::onFileJobEnded() {
    CWorkPage::onFileJobEnded();
    if (watch_ == nullptr) return;
    // Out of the progress window's handling of the job's end before a dialog opens.
    if (watch_->takeWrongPassword()) {
        QTimer::singleShot(0, this, [this] { retryModernFile(); });
    } else if (watch_->takeFillerMismatch()) {
        QTimer::singleShot(0, this, [this] { retryCompatibleFile(); });
    } else {
        secureWipe(retryPassword_);
    }
}

void CWindowDecryption::retryCompatibleFile() {
    // Nothing was written, so the checks of the paths need not be asked again. The password stays
    // only while a job of this question runs (decryptCompatibleFile wipes it otherwise).
    if (mode_ != Mode::File || anyJobRunning()) return secureWipe(retryPassword_);
    // No: the password dialog again, as after a wrong password of the modern format.
    const CompatibleRound round = ask(kFillerMismatchQuestion) ? CompatibleRound::DecryptAnyway : CompatibleRound::AskAgain;
    if (round == CompatibleRound::AskAgain) secureWipe(retryPassword_);
    FileJob& job = settings().fileJob;
    job.sourcePath = retrySource_;
    job.targetPath = retryTarget_;
    if (!job.PrecheckFileJob()) return secureWipe(retryPassword_);
    // The file may have been replaced meanwhile: its data tell again.
    if (detectDecryptionFormat(job) != DecryptionFormat::Compatible) {
        job.sourceFile.close();  // no longer the file of the question; "Decrypt" takes it from here
        return secureWipe(retryPassword_);
    }
    decryptCompatibleFile(round);
}

void CWindowDecryption::retryModernFile() {
    // Nothing was written, so the checks of the paths need not be asked again.
    if (mode_ != Mode::File || anyJobRunning()) return;
    FileJob& job = settings().fileJob;
    job.sourcePath = retrySource_;
    job.targetPath = retryTarget_;
    if (!job.PrecheckFileJob()) return;
    // The file may have been replaced meanwhile: its data tell again.
    switch (detectDecryptionFormat(job)) {
        case DecryptionFormat::Modern:
            decryptModernFile(/*retry=*/true);
            return;
        case DecryptionFormat::Refused:
            return;  // reported, the source closed
        case DecryptionFormat::Compatible:
            job.sourceFile.close();  // no longer the file of the retry; "Decrypt" takes it from here
            return;
    }
}

CWindowProgress* CWindowDecryption::makeProgressWindow(CWorkPage* encryptionPage, CWorkPage* decryptionPage) {
    return new CWindowProgressDecrypt(encryptionPage, decryptionPage != nullptr ? decryptionPage : this);
}

}  // namespace svk
