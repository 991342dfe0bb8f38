#pragma once
// How a progress window hears its file job without ever waiting for it, and waits for it without
// ever leaving it waiting.
//
// PostedJobObserver turns the job's calls (made on the job's threads) into window messages posted
// to the progress window: WM_ENCRYPTION_STARTED or WM_DECRYPTION_STARTED when the job starts (the
// window passes it on to the other page), WM_JOB_ENDED with the outcome as its first parameter
// when it ends; the progress itself goes into atomics that the window reads on a timer, at most
// about 30 times a second. ServingJobWaiter is the waiter a job gets in the desktop program: while
// the user-interface thread waits for a job (when the window is destroyed during the job), it
// shows the boxes the job's threads are waiting for.
//
// The progress window owns the job object after the observer and the waiter, so the job is
// collected (joined) before either goes, and before the window itself stops taking events.
#include <QObject>
#include <atomic>
#include <cstdint>

#include "jobs/job_observer.h"
#include "jobs/job_waiter.h"

namespace svk {

class PostedJobObserver : public JobObserver {
public:
    explicit PostedJobObserver(QObject* progressWindow) : progressWindow_(progressWindow) {}

    void jobStarted(JobKind kind) override;
    void progressRange(std::int32_t maximum) override;
    void progressPosition(std::int32_t position) override;
    void jobEnded(JobKind kind, JobOutcome outcome) override;

    // The bar's range and position as the job last reported them; from any thread.
    std::int32_t rangeMaximum() const { return rangeMaximum_.load(); }
    std::int32_t position() const { return position_.load(); }

private:
    QObject* const progressWindow_;
    std::atomic<std::int32_t> rangeMaximum_{0};
    std::atomic<std::int32_t> position_{0};
};

class ServingJobWaiter : public JobWaiter {
public:
    void serve() override;
};

}  // namespace svk
