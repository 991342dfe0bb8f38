#pragma once
// What every file job has in common: its thread, pause, resume and cancel from any thread, the
// passes on the block workers, the progress, and the one end every path goes through. Where the
// result is written and how it replaces the target is ResultPlacement's (jobs/result_placement.h);
// the key of the compatible format is CCompatibleFileJobThread's, the password of the modern one
// CModernFileJobThread's.
//
// Threads. The job object belongs to the thread that makes it (the owner: the user-interface
// thread in the desktop program). It takes over the prepared job (the open source, the pinned
// target, the parameters) when it is made; its own thread works on that alone, and its end closes
// the source and releases the target. The owner's thread sets the running flag of its direction
// in start() and clears it when it collects the ended job (wait(), or the destructor). Pause,
// resume and cancel may come from any thread. The observer hears the job from the job's threads.
// Destroying a job that still runs cancels it and waits for its end, serving its messages
// through the JobWaiter meanwhile.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "jobs/block_workers.h"
#include "jobs/job_gate.h"
#include "jobs/job_observer.h"
#include "jobs/job_progress.h"
#include "jobs/job_running_flags.h"
#include "jobs/job_waiter.h"
#include "jobs/file_job.h"
#include "jobs/result_placement.h"
#include "platform/core/files.h"

namespace svk {

class CFileJobThread {
public:
    CFileJobThread(const CFileJobThread&) = delete;
    CFileJobThread& operator=(const CFileJobThread&) = delete;
    virtual ~CFileJobThread() = default;

    // Lets the job run on a thread of its own; the running flag is set before. A job object runs
    // once. False when no thread could be had: that is reported, the flag is cleared again, the
    // source is released, nothing was changed and the observer hears nothing.
    bool start();
    // On the owner's thread: waits for the end of a started job (serving its messages meanwhile),
    // then clears the running flag. Returns at once otherwise.
    void wait();
    // True when the job's thread has ended its work within the time (it still has to be
    // collected with wait()).
    bool waitFor(std::chrono::milliseconds timeout);
    bool ended() const;
    JobOutcome outcome() const { return outcome_.load(); }
    JobKind kind() const { return kind_; }

    // Abort, pause and resume (the progress window's 10055, 10060, 10065); from any thread.
    // Pausing returns at once: the threads stop at their next chunk and hold no lock meanwhile.
    void cancel();
    void pause();
    void resume();
    bool paused() const { return gate_.paused(); }
    // Threads of the job waiting at the pause gate right now.
    int threadsHeld() const { return gate_.held(); }
    std::atomic<std::int32_t> cancelRequested{0};
    std::atomic<std::int32_t> passesDone{0};  // all passes done, the final copy has begun
    std::atomic<std::int32_t> sameFile{0};    // the job replaces its own source
    // The block thread of a pass is the set of block workers inside runBlockPass; they stop at
    // the pause gate, so no handle to them is kept.

    // The job thread's own state: other threads read it only after wait(), or from the observer.
    std::int64_t rangeFirst = 0;  // first and last byte of the data in the temporary file
    std::int64_t rangeLast = -1;
    std::int32_t padCount = 0;

protected:
    enum class Step { Go, Stop };

    // On the owner's thread: takes over `job`. The temporary file goes to the work folder of
    // `applicationData` when that is on the target's filesystem. `waiter` serves the job's messages
    // while the owner's thread waits for its end (null: that thread shows none). `flags` (may be
    // null) get the running flag of this kind of job.
    CFileJobThread(FileJob job, JobKind kind, JobObserver& observer, std::string applicationData,
                   JobWaiter* waiter, BlockCounter& counter, JobRunningFlags* flags);
    // Derived destructors call this before their members go: cancels a running job, waits for
    // its end and collects it.
    void cancelAndWait();

    // The job's steps, on the job thread; every path ends in finish().
    virtual void run() = 0;
    // In finish(), before the observer hears the end: the derived job wipes its own secrets.
    virtual void wipeSecrets() {}

    // Tells the observer that the job has started.
    void begin();
    // Passes the pause gate; Stop when a cancel is requested.
    Step checkpoint();
    // How every job starts: begin, the first checkpoint, then the source's length. -1 when the
    // job has already ended (cancelled before it began, or the length could not be had: reported).
    std::int64_t beginWithSourceLength();
    // The temporary file (ResultPlacement::createTempFile); reports a failure.
    bool createTempFile();
    // Runs `passes` passes (a plain copy when there are none): the first reads `first`, the others
    // work in place as `later` says. Reports failures; Stop on a failure or a cancel.
    Step runPasses(std::int32_t passes, const PassPlan& first, const PassPlan& later);
    // The result put in the target's place (ResultPlacement::place), with this job's pause gate
    // and progress. Reports failures; Stop on a failure or a cancel.
    Step placeResult();
    // After the passes: the source is released (unless the job replaces it), the result is put in
    // place and `completedText` is reported as a success. Ends the job.
    void finishAfterPasses(const std::string& completedText);
    // The one end: temporary file removed, source closed, target released, secrets wiped, then
    // jobEnded as the last call.
    void finish(JobOutcome outcome);
    // The outcome of a path that was stopped: cancelled or failed.
    JobOutcome stoppedOutcome() const;

    // The temporary file for messages: its path, or its folder while it has no name.
    std::string tempLabel() const;

    // The job's stages, once its lengths are known: a key derivation over `keyBytes` (0: none),
    // `passes` passes over `passBytes` each, then a result of `resultBytes`. Before any stage.
    void planProgress(std::int64_t keyBytes, std::int32_t passes, std::int64_t passBytes, std::int64_t resultBytes);
    // A stage begins, and is reported at once; its work counts `steps` (blocks, chunks, bytes).
    void beginStage(JobStage stage, std::int64_t steps, std::int32_t pass = 0);
    // `done` of the stage's steps are done. Throttled to about 30 reports a second unless `force`
    // or the stage is complete.
    void setPosition(std::int64_t done, bool force = false);

    // What the job thread works on: the prepared job, taken over.
    FileJob job_;
    const std::string& sourcePath_;
    const std::string& targetPath_;
    File& sourceFile_;
    BlockCounter& counter_;

private:
    void threadMain();
    void collect();

    const JobKind kind_;
    JobObserver& observer_;
    JobWaiter* const waiter_;
    std::atomic<std::int32_t>* const runningFlag_;  // null: nobody watches
    ReplacementTarget& target_;  // fixed by the pre-check
    ResultPlacement placement_;
    bool started_ = false;
    bool collected_ = false;
    bool failed_ = false;
    JobGate gate_;
    std::thread thread_;
    std::atomic<JobOutcome> outcome_{JobOutcome::NotEnded};
    JobProgressMeter meter_;
    std::int64_t stageSteps_ = 0;
    std::int32_t lastReported_ = -1;  // the figure last reported
    std::chrono::steady_clock::time_point lastReport_{};
    mutable std::mutex endedMutex_;
    std::condition_variable endedChanged_;
    bool ended_ = false;

public:
    // The temporary file of the result (see ResultPlacement); the job thread's own, like the
    // state above.
    File& tempFile;
    std::string& tempFolder;
    std::string& tempName;
};

}  // namespace svk
