#pragma once
// CWindowProgressEncrypt and CWindowProgressDecrypt: the small modeless window (dialog 122) that
// shows a file job's progress and lets the user abort it. Each work page owns one; its window
// exists while the job runs.
//
// Cancel, the close box and Escape are one command: the job pauses, the question is asked, the
// job resumes, and on Yes it is asked to stop. The window closes only when the job has ended
// (WM_JOB_ENDED), whatever way it ended; then both pages get their main buttons back and hide
// their notes.
//
// The job reports from its own threads through the window's observer: the bar's range and
// position go into atomics the window shows on a timer, the start and the end arrive as posted
// window messages.
#include <atomic>
#include <cstdint>
#include <memory>

#include "jobs/job_observer.h"
#include "ui/dialog_builder.h"

class QProgressBar;
class QTimer;

namespace svk {

class CWorkPage;

// What the window needs of the job it shows.
class ProgressJob {
public:
    virtual ~ProgressJob() = default;
    // From the user-interface thread. Pausing holds the job's threads at their next chunk.
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void cancel() = 0;
    // All passes are done and the result is being put in place.
    virtual bool finalCopyRunning() const = 0;
    // The job replaces its own source.
    virtual bool sameFile() const = 0;
};

class CWindowProgress : public ui::CDialogWindow {
    Q_OBJECT
public:
    enum class Kind { Encryption, Decryption };

    // A hidden window of its page; open() shows it. The pages are remembered for the job's end.
    CWindowProgress(Kind kind, CWorkPage* owner, CWorkPage* encryptionPage, CWorkPage* decryptionPage);
    ~CWindowProgress() override;

    // The observer the job reports to (valid as long as the window).
    JobObserver& observer() { return observer_; }
    // Shows the window for the job, which reports to observer().
    void open(std::unique_ptr<ProgressJob> job);
    // The running job; null while the window is closed.
    ProgressJob* job() const { return job_.get(); }
    bool isOpen() const { return job_ != nullptr; }

    // Cancel, the close box and Escape: pause, ask, resume, and on Yes ask the job to stop.
    void requestCancel();

    // The question requestCancel asks in the job's phase. The result replaces its target in one
    // step, so no phase can lose data: the final copy is asked with more weight, not with a
    // warning that would not be true.
    static const char* cancelQuestion(Kind kind, bool finalCopyRunning, bool sameFile);

    QProgressBar* progressBar() const;

protected:
    void onCommand(int id, int notification) override;
    // WM_JOB_ENDED from the job; WM_JOB_PAUSE, WM_JOB_RESUME, WM_JOB_ABORT from the main window's
    // exit routine.
    intptr_t onWindowMessage(int number, intptr_t wParam, intptr_t lParam) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Reports of the job's threads; every call comes from one of them.
    class Observer : public JobObserver {
    public:
        explicit Observer(CWindowProgress& window) : window_(window) {}
        void jobStarted(int message) override;
        void progressRange(std::int32_t maximum) override;
        void progressPosition(std::int32_t position) override;
        void jobEnded(int message) override;

        std::atomic<std::int32_t> maximum{0};
        std::atomic<std::int32_t> position{0};

    private:
        CWindowProgress& window_;
    };

    void showProgress();
    void onJobEnded();

    Kind kind_;
    bool endPending_ = false;  // the job ended while the question was open
    // The pages live as long as the program; the job's threads read these too.
    CWorkPage* const encryptionPage_;
    CWorkPage* const decryptionPage_;
    Observer observer_{*this};
    std::unique_ptr<ProgressJob> job_;
    QTimer* timer_ = nullptr;
    bool asking_ = false;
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
