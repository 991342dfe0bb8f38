#include "pages/progress_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <algorithm>

#include "dialogs/owned_messages.h"
#include "dialogs/window_placement.h"
#include "pages/work_page.h"
#include "platform/message_seam.h"
#include "platform/product_name.h"
#include "resources/dialog_templates.h"
#include "resources/templates/progress_window_template.h"
#include "resources/window_messages.h"
#include "ui/text_codec.h"
#include "ui/window_message_event.h"

namespace svk {

namespace ids = ui::progress_window;

namespace {

// The bar shows the job's reports at about the rate the eye follows.
constexpr int kRefreshMs = 33;
constexpr char kPausedText[] = "Paused";

}  // namespace

CWindowProgress::CWindowProgress(Kind kind, CWorkPage* owner, CWorkPage* encryptionPage, CWorkPage* decryptionPage)
    : ui::CDialogWindow(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      kind_(kind),
      encryptionPage_(encryptionPage),
      decryptionPage_(decryptionPage) {
    buildFromTemplate(*ui::findDialogTemplate(ids::kDialogId));
    setFixedSize(size());
    setAccessibleName(windowTitle());
    if (QProgressBar* bar = progressBar()) {
        bar->setAccessibleName(kind_ == Kind::Encryption ? QStringLiteral("Encryption progress")
                                                         : QStringLiteral("Decryption progress"));
        bar->setRange(0, kJobProgressScale);
    }
    timer_ = new QTimer(this);
    timer_->setInterval(kRefreshMs);
    connect(timer_, &QTimer::timeout, this, &CWindowProgress::showProgress);
}

CWindowProgress::~CWindowProgress() {
    // A job still running is cancelled and collected here; whatever it posts meanwhile finds no
    // job any more.
    std::unique_ptr<ProgressJob> job = std::move(job_);
    job.reset();
}

QProgressBar* CWindowProgress::progressBar() const { return ui::control<QProgressBar>(this, ids::kProgressBar); }

QLabel* CWindowProgress::statusText() const { return ui::control<QLabel>(this, ids::kStatusText); }

bool CWindowProgress::open(std::unique_ptr<ProgressJob> job) {
    if (job_ != nullptr || job == nullptr) return false;
    endPending_ = false;
    paused_ = false;
    observer_.reset(kind_ == Kind::Encryption ? JobKind::Encryption : JobKind::Decryption);
    if (QProgressBar* bar = progressBar()) bar->setValue(0);
    job_ = std::move(job);
    if (!job_->start()) {
        job_.reset();
        return false;
    }
    showProgress();
    timer_->start();
    if (!isVisible()) ui::centreWindowOver(this, parentWidget());
    show();
    raise();
    return true;
}

void CWindowProgress::showProgress() {
    JobProgress progress = observer_.progress();
    if (QProgressBar* bar = progressBar()) {
        // The job's figure never decreases; the bar and the line do not either, whatever the timing.
        progress.done = std::max(std::clamp<int>(progress.done, 0, kJobProgressScale), bar->value());
        if (progress.done != bar->value()) bar->setValue(progress.done);
    }
    if (QLabel* line = statusText()) {
        const QString text = ui::toQString(paused_ ? std::string(kPausedText) : describeProgress(progress));
        if (line->text() != text) line->setText(text);
    }
}

void CWindowProgress::setPaused(bool paused) {
    paused_ = paused;
    showProgress();
}

const char* CWindowProgress::cancelQuestion(Kind kind, bool finalCopyRunning, bool sameFile) {
    const bool encryption = kind == Kind::Encryption;
    if (finalCopyRunning && sameFile)
        return encryption ? "Do you really want to abort encryption?" : "Do you really want to abort decryption?";
    return encryption ? "Do you want to abort encryption?" : "Do you want to abort decryption?";
}

void CWindowProgress::requestCancel() {
    if (job_ == nullptr || asking_) return;
    asking_ = true;
    // The job stands still while the user thinks; it holds no lock meanwhile.
    job_->pause();
    setPaused(true);
    const char* question = cancelQuestion(kind_, job_->finalCopyRunning(), job_->sameFile());
    const bool abort = AskOwnedYesNo(this, "Warning", "", question, kIconQuestion);
    if (abort) {
        cancelledByUser_ = true;
        job_->cancel();
    }
    job_->resume();
    setPaused(false);
    asking_ = false;
    // The window stays until the job has seen the request and reported its end.
    if (endPending_) onJobEnded();
}

void CWindowProgress::onCommand(int id, int notification) {
    if (id == ids::kCancelButton && notification == ui::kNotifyClicked) requestCancel();
}

void CWindowProgress::closeEvent(QCloseEvent* event) {
    // The close box is Cancel; the window closes only at the job's end.
    event->ignore();
    requestCancel();
}

void CWindowProgress::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        requestCancel();
        return;
    }
    ui::CDialogWindow::keyPressEvent(event);
}

intptr_t CWindowProgress::onWindowMessage(int number, intptr_t wParam, intptr_t) {
    switch (number) {
        case WM_ENCRYPTION_STARTED:
        case WM_DECRYPTION_STARTED: {
            // The other page's text operations wait for the end of this job.
            CWorkPage* other = kind_ == Kind::Encryption ? decryptionPage_.data() : encryptionPage_.data();
            if (other != nullptr) ui::sendWindowMessage(other, number);
            break;
        }
        case WM_JOB_ENDED:
            if (job_ == nullptr) break;
            outcome_ = static_cast<JobOutcome>(wParam);
            if (asking_)
                endPending_ = true;
            else
                onJobEnded();
            break;
        case WM_JOB_PAUSE:
            if (job_ == nullptr) break;
            job_->pause();
            setPaused(true);
            break;
        case WM_JOB_RESUME:
            if (job_ == nullptr) break;
            job_->resume();
            setPaused(false);
            break;
        case WM_JOB_ABORT:
            if (job_ != nullptr) job_->cancel();
            break;
        default:
            break;
    }
    return 0;
}

void CWindowProgress::onJobEnded() {
    endPending_ = false;
    timer_->stop();
    showProgress();
    // The job posted its end as its last act: collecting it only joins its thread and clears the
    // running flag, before the pages look at it.
    job_->collect();
    job_.reset();
    hide();
    for (const QPointer<CWorkPage>& page : {encryptionPage_, decryptionPage_})
        if (page != nullptr) page->onFileJobEnded();
    // The user said Yes to aborting and the job stopped before its result took any place: an
    // abort that ends in silence leaves the user wondering what became of the file.
    const bool sayCancelled = cancelledByUser_ && outcome_ == JobOutcome::Cancelled;
    cancelledByUser_ = false;
    outcome_ = JobOutcome::NotEnded;
    if (sayCancelled) {
        QWidget* page = kind_ == Kind::Encryption ? encryptionPage_.data() : decryptionPage_.data();
        ShowOwnedMessage(page, kProductName, "", cancelledText(kind_), kIconInformation);
    }
}

const char* CWindowProgress::cancelledText(Kind kind) {
    return kind == Kind::Encryption ? "Encryption was cancelled. The files are as they were."
                                    : "Decryption was cancelled. The files are as they were.";
}

}  // namespace svk
