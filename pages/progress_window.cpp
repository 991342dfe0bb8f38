#include "pages/progress_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QProgressBar>
#include <QTimer>
#include <algorithm>

#include "dialogs/owned_messages.h"
#include "pages/work_page.h"
#include "platform/message_seam.h"
#include "resources/dialog_templates.h"
#include "resources/templates/progress_window_template.h"
#include "resources/window_messages.h"
#include "ui/window_message_event.h"

namespace svk {

namespace ids = ui::progress_window;

namespace {

// The bar shows the job's atomics at about the rate the eye follows.
constexpr int kRefreshMs = 33;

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
    if (QWidget* bar = item(ids::kProgressBar))
        bar->setAccessibleName(kind_ == Kind::Encryption ? QStringLiteral("Encryption progress")
                                                         : QStringLiteral("Decryption progress"));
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

bool CWindowProgress::open(std::unique_ptr<ProgressJob> job) {
    if (job_ != nullptr || job == nullptr) return false;
    endPending_ = false;
    job_ = std::move(job);
    if (!job_->start()) {
        job_.reset();
        return false;
    }
    showProgress();
    timer_->start();
    show();
    raise();
    return true;
}

void CWindowProgress::showProgress() {
    QProgressBar* bar = progressBar();
    if (bar == nullptr) return;
    const int maximum = std::max(1, static_cast<int>(observer_.rangeMaximum()));
    if (bar->maximum() != maximum) bar->setRange(0, maximum);
    bar->setValue(std::clamp(static_cast<int>(observer_.position()), 0, maximum));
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
    const char* question = cancelQuestion(kind_, job_->finalCopyRunning(), job_->sameFile());
    const bool abort = AskOwnedYesNo(this, "Warning", "", question, kIconQuestion);
    if (abort) job_->cancel();
    job_->resume();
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

intptr_t CWindowProgress::onWindowMessage(int number, intptr_t, intptr_t) {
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
            if (asking_)
                endPending_ = true;
            else
                onJobEnded();
            break;
        case WM_JOB_PAUSE:
            if (job_ != nullptr) job_->pause();
            break;
        case WM_JOB_RESUME:
            if (job_ != nullptr) job_->resume();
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
}

}  // namespace svk
