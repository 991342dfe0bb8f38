#pragma once
// CWindowProgressEncrypt and CWindowProgressDecrypt: the small modeless window (dialog 122) that
// shows a file job's progress and lets the user abort it. Each work page owns one; its window
// shows while the job runs.
//
// Cancel, the close box and Escape are one command: the job pauses, the question is asked, the
// job resumes, and on Yes it is asked to stop. The window closes only when the job has ended
// (WM_JOB_ENDED), whatever way it ended; then it collects the job, and both pages get their main
// buttons back and hide their notes.
//
// The job reports from its own threads through the window's PostedJobObserver: how far the whole
// job is, which the window shows on a timer in the bar (0 to 100 % over the whole job, never
// backwards) and in the line under it ("Encrypting, pass 2 of 10 — 37 %", "Paused" while the job
// stands still for a question); the start and the end arrive as posted window messages. The
// window passes the start on to the other page. It opens centred over the page that started it.
#include <QPointer>
#include <memory>

#include "jobs/file_job_thread.h"
#include "pages/job_events.h"
#include "ui/dialog_builder.h"

class QLabel;
class QProgressBar;
class QTimer;

namespace svk {

class CWorkPage;

// What the window needs of the job it shows; every call comes from the user-interface thread.
class ProgressJob {
public:
    virtual ~ProgressJob() = default;
    // Lets the job run; false when it could not start (reported, nothing changed).
    virtual bool start() = 0;
    // Pausing holds the job's threads at their next chunk.
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void cancel() = 0;
    // All passes are done and the result is being put in place.
    virtual bool finalCopyRunning() const = 0;
    // The job replaces its own source.
    virtual bool sameFile() const = 0;
    // The job has reported its end: collects it (clears the running flag and its fields).
    virtual void collect() = 0;
};

// A real file job behind the window.
class RunningFileJob : public ProgressJob {
public:
    explicit RunningFileJob(std::unique_ptr<CFileJobThread> job) : job_(std::move(job)) {}
    bool start() override { return job_->start(); }
    void pause() override { job_->pause(); }
    void resume() override { job_->resume(); }
    void cancel() override { job_->cancel(); }
    bool finalCopyRunning() const override { return job_->passesDone.load() != 0; }
    bool sameFile() const override { return job_->sameFile.load() != 0; }
    void collect() override { job_->wait(); }
    CFileJobThread& thread() const { return *job_; }

private:
    std::unique_ptr<CFileJobThread> job_;
};

class CWindowProgress : public ui::CDialogWindow {
    Q_OBJECT
public:
    enum class Kind { Encryption, Decryption };

    // A hidden window of its page; open() shows it. The pages are remembered for the job's end;
    // either may be null.
    CWindowProgress(Kind kind, CWorkPage* owner, CWorkPage* encryptionPage, CWorkPage* decryptionPage);
    ~CWindowProgress() override;

    // What a job of this window reports to and waits with (valid as long as the window).
    JobObserver& observer() { return observer_; }
    JobWaiter* waiter() { return &waiter_; }
    // Starts the job, which reports to observer(), and shows the window centred over its page.
    // False when the job could not start (it has said why); the window stays closed.
    bool open(std::unique_ptr<ProgressJob> job);
    // The running job; null while the window is closed.
    ProgressJob* job() const { return job_.get(); }
    bool isOpen() const { return job_ != nullptr; }

    // Cancel, the close box and Escape: pause, ask, resume, and on Yes ask the job to stop.
    void requestCancel();

    // The question requestCancel asks in the job's phase. The result replaces its target in one
    // step, so no phase can lose data: the final copy is asked with more weight, not with a
    // warning that would not be true.
    static const char* cancelQuestion(Kind kind, bool finalCopyRunning, bool sameFile);
    // What is said once a job the user aborted has stopped: nothing was changed.
    static const char* cancelledText(Kind kind);

    QProgressBar* progressBar() const;
    QLabel* statusText() const;
    // The job stands still: for the Cancel question, or for the exit routine's.
    bool paused() const { return paused_; }

protected:
    void onCommand(int id, int notification) override;
    // WM_ENCRYPTION_STARTED / WM_DECRYPTION_STARTED and WM_JOB_ENDED from the job; WM_JOB_PAUSE,
    // WM_JOB_RESUME, WM_JOB_ABORT from the main window's exit routine.
    intptr_t onWindowMessage(int number, intptr_t wParam, intptr_t lParam) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showProgress();
    void setPaused(bool paused);
    void onJobEnded();

    Kind kind_;
    bool endPending_ = false;  // the job ended while the question was open
    bool asking_ = false;
    bool cancelledByUser_ = false;  // "Yes" to the question about aborting
    JobOutcome outcome_ = JobOutcome::NotEnded;  // as the job's end reported it
    bool paused_ = false;
    // The pages may go before the window at the program's end.
    const QPointer<CWorkPage> encryptionPage_;
    const QPointer<CWorkPage> decryptionPage_;
    QTimer* timer_ = nullptr;
    PostedJobObserver observer_{this};
    ServingJobWaiter waiter_;
    // Last, so that it goes first: a job still running is cancelled and collected while its
    // observer and waiter exist.
    std::unique_ptr<ProgressJob> job_;
};

class CWindowProgressEncrypt : public CWindowProgress {
    Q_OBJECT
public:
    CWindowProgressEncrypt(CWorkPage* encryptionPage, CWorkPage* decryptionPage)
        : CWindowProgress(Kind::Encryption, encryptionPage, encryptionPage, decryptionPage) {}
};

class CWindowProgressDecrypt : public CWindowProgress {
    Q_OBJECT
public:
    CWindowProgressDecrypt(CWorkPage* encryptionPage, CWorkPage* decryptionPage)
        : CWindowProgress(Kind::Decryption, decryptionPage, encryptionPage, decryptionPage) {}
};

}  // namespace svk
