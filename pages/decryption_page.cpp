#include "pages/decryption_page.h"

#include <QObject>
#include <QTimer>
#include <atomic>

#include "cipher/encrypted_text.h"
#include "cipher/modern_container.h"
#include "cipher/modern_key_cost.h"
#include "cipher/modern_messages.h"
#include "cipher/secure_wipe.h"
#include "dialogs/owned_messages.h"
#include "jobs/decryption_format.h"
#include "jobs/job_messages.h"
#include "jobs/modern_file_job_thread.h"
#include "jobs/unverified_result.h"
#include "operations/file_decryption.h"
#include "operations/operation_password.h"
#include "operations/text_decryption.h"
#include "page_services/modern_text_task.h"
#include "page_services/password_prompt.h"
#include "pages/progress_window.h"
#include "pages/text_outcome_messages.h"
#include "platform/message_seam.h"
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
    decryptFile(DecryptionRound::First);
}

bool CWindowDecryption::sourceAccepted() {
    if (lookAtDecryptionSource(sourcePath_) != SourceLook::NotEncrypted) return true;
    ShowOwnedMessage(this, kCaptionWarning, "", kFileNotEncrypted, kIconExclamation);
    return false;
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

FileDecryptionInput CWindowDecryption::fileInput(DecryptionRound round) {
    FileDecryptionInput input;
    input.sourcePath = round == DecryptionRound::First ? sourcePath_ : retrySource_;
    input.targetPath = round == DecryptionRound::First ? targetPath_ : retryTarget_;
    input.applicationData = applicationData();
    input.settings = &settings();
    input.round = round;
    input.checkFiller = round != DecryptionRound::DecryptAnyway;
    input.keptPassword = &retryPassword_;
    return input;
}

void CWindowDecryption::decryptFile(DecryptionRound round) {
    FileOperationResult result = decryptFileOperation(fileInput(round), fileQuestions());
    if (!result.job) {
        secureWipe(retryPassword_);
        reportFileOperation(result);
        return;
    }
    if (round == DecryptionRound::First) {
        retrySource_ = sourcePath_;
        retryTarget_ = targetPath_;
    }
    const bool modern = result.job->modern();
    const bool started = startFileJob([&](CWindowProgress& window) {
        if (watch_ == nullptr) watch_ = new DecryptionJobWatch(&window);
        JobObserver& observer = watch_->watch(window.observer());
        std::unique_ptr<CFileJobThread> thread = result.job->makeThread(observer, window.waiter(), jobFlags());
        if (modern) watch_->setModernJob(static_cast<const CModernFileJobThread*>(thread.get()));
        return thread;
    });
    if (!started) secureWipe(retryPassword_);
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
    // only while a job of this question runs (decryptFile wipes it otherwise).
    if (mode_ != Mode::File || anyJobRunning()) return secureWipe(retryPassword_);
    // No: the password dialog again, as after a wrong password of the modern format.
    const std::string newPath = unverifiedResultPath(retrySource_, retryTarget_);
    const DecryptionRound round = ask(fillerMismatchQuestionText(retrySource_, retryTarget_, newPath))
                                      ? DecryptionRound::DecryptAnyway
                                      : DecryptionRound::AskAgain;
    if (round == DecryptionRound::AskAgain) secureWipe(retryPassword_);
    decryptFile(round);
}

void CWindowDecryption::retryModernFile() {
    // Nothing was written, so the checks of the paths need not be asked again.
    if (mode_ != Mode::File || anyJobRunning()) return;
    decryptFile(DecryptionRound::ModernRetry);
}

CWindowProgress* CWindowDecryption::makeProgressWindow(CWorkPage* encryptionPage, CWorkPage* decryptionPage) {
    return new CWindowProgressDecrypt(encryptionPage, decryptionPage != nullptr ? decryptionPage : this);
}

}  // namespace svk
