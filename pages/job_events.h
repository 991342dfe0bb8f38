#pragma once
// How a progress window hears its file job without ever waiting for it, and waits for it without
// ever leaving it waiting.
//
// PostedJobObserver turns the job's calls (made on the job's threads) into window messages posted
// to the progress window: WM_ENCRYPTION_STARTED or WM_DECRYPTION_STARTED when the job starts (the
// window passes it on to the other page), WM_JOB_ENDED with the outcome as its first parameter
// when it ends; the progress itself is kept here for the window to read on a timer, at most
// about 30 times a second. ServingJobWaiter is the waiter a job gets in the desktop program: while
// the user-interface thread waits for a job (when the window is destroyed during the job), it
// shows the boxes the job's threads are waiting for.
//
// The progress window owns the job object after the observer and the waiter, so the job is
// collected (joined) before either goes, and before the window itself stops taking events.
#include <QObject>
#include <cstdint>
#include <mutex>

#include "jobs/job_observer.h"
#include "jobs/job_waiter.h"

namespace svk {

class PostedJobObserver : public JobObserver {
public:
    explicit PostedJobObserver(QObject* progressWindow) : progressWindow_(progressWindow) {}

    void jobStarted(JobKind kind) override;
    void progressChanged(const JobProgress& progress) override;
    void jobEnded(JobKind kind, JobOutcome outcome) override;

    // How far the job is as it last reported, stage and figure together; from any thread.
    JobProgress progress() const;
    // Before a job of `kind` starts: nothing done yet.
    void reset(JobKind kind);

private:
    QObject* const progressWindow_;
    // Held only to copy the few fields in or out; the job never waits for the window.
    mutable std::mutex mutex_;
    JobProgress progress_;
};

class ServingJobWaiter : public JobWaiter {
public:
    void serve() override;
};

}  // namespace svk
