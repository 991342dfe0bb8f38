#pragma once
// What the encryption and the decryption job have in common: the thread, pause, resume and cancel
// from any thread, the temporary file and its place, the passes on the block workers, the final
// placement of the result and the one end every path goes through.
//
// A job never overwrites its target in place. It writes the complete result into a temporary
// file on the target's filesystem, flushes it to the disk and renames it onto the target; that
// rename is the final copy. Until the rename the target (and a source the job replaces) is
// untouched, after it the result is complete, so a cancel, a failure or a crash at any moment
// leaves either the old file or the new one.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "cipher/ccipher.h"
#include "jobs/block_workers.h"
#include "jobs/file_job.h"
#include "jobs/job_gate.h"
#include "jobs/job_observer.h"
#include "platform/core/files.h"

namespace svk {

enum class JobOutcome {
    NotEnded,
    Completed,
    Cancelled,
    NotEncrypted,  // decryption of a file that holds no body
    Failed,        // reported to the user through the message seam
};

class CFileJobThread {
public:
    CFileJobThread(const CFileJobThread&) = delete;
    CFileJobThread& operator=(const CFileJobThread&) = delete;
    virtual ~CFileJobThread() = default;

    // Lets the job run on its own thread. A job object runs once.
    void start();
    // Waits for the end of the job (after start).
    void wait();
    // True when the job has ended within the time.
    bool waitFor(std::chrono::milliseconds timeout);
    bool ended() const;
    JobOutcome outcome() const { return outcome_.load(); }

    // Abort, pause and resume (the progress window's 10055, 10060, 10065); from any thread.
    // Pausing returns at once: the threads stop at their next chunk and hold no lock meanwhile.
    void cancel();
    void pause();
    void resume();
    bool paused() const { return gate_.paused(); }
    // Threads of the job waiting at the pause gate right now.
    int threadsHeld() const { return gate_.held(); }

    FileJob& job;
    JobObserver& observer;  // stands for the progress window, its bar and the other page
    std::int64_t rangeFirst = 0;  // first and last byte of the data in the temporary file
    std::int64_t rangeLast = -1;
    std::int32_t padCount = 0;
    File tempFile;
    std::string tempName;
    std::atomic<std::int32_t> cancelRequested{0};
    std::atomic<std::int32_t> passesDone{0};  // all passes done, the final copy has begun
    std::atomic<std::int32_t> sameFile{0};    // the job replaces its own source
    // The block thread of a pass is the set of block workers inside runBlockPass; they stop at
    // the pause gate, so no handle to them is kept.

protected:
    enum class Step { Go, Stop };

    CFileJobThread(FileJob& job, CCipher& cipher, JobObserver& observer, std::string applicationData,
                   BlockCounter& counter, std::atomic<std::int32_t>& runningFlag);
    // Derived destructors call this before their members go.
    void stopAndJoin();

    // The job's steps, on the job thread; every path ends in finish().
    virtual void run() = 0;
    // Clears the fields of FileJob that belong to this kind of job.
    virtual void clearJobFields() = 0;

    // Marks the job running and tells the observer (jobStarted with `message`).
    void begin(int message);
    // Passes the pause gate; Stop when a cancel is requested.
    Step checkpoint();
    // Chooses the folder (the work folder when it shares the target's filesystem, else the
    // target's folder) and creates the temporary file there; reports a failure.
    bool createTempFile();
    // Runs `passes` passes (a plain copy when there are none): the first reads `first`, the others
    // work in place as `later` says. Reports failures; Stop on a failure or a cancel.
    Step runPasses(std::int32_t passes, const PassPlan& first, const PassPlan& later, std::int32_t rangeMaximum);
    // Flushes the temporary file, gives it the permission bits of the file it replaces and renames
    // it onto the target. Reports failures; Stop on a failure or a cancel.
    Step placeResult(std::int32_t rangeMaximum);
    // Key object and vector from the cipher's texts; reports "makeKey error!" / "cipherInit error!".
    bool prepareKey(std::uint8_t direction, RijndaelKey& key, RijndaelIv& iv);
    // After the passes: the source is released (unless the job replaces it), the final copy runs on
    // a scale of 4,096-byte chunks of `length` bytes, and `completedText` is reported. Ends the job.
    void finishAfterPasses(std::int64_t length, const char* completedText);
    // The one end: temporary file removed, source closed, running flag cleared, FileJob emptied,
    // then jobEnded (WM_JOB_ENDED) as the last call.
    void finish(JobOutcome outcome);
    // The outcome of a path that was stopped: cancelled or failed.
    JobOutcome stoppedOutcome() const;

    void setRange(std::int32_t maximum);
    // Throttled to about 30 reports a second unless `force`; never outside the range.
    void setPosition(std::int32_t position, bool force = false);

    CCipher& cipher_;
    BlockCounter& counter_;

private:
    void threadMain();
    Step copyBesideTarget(std::int32_t rangeMaximum, int permissions);

    std::string applicationData_;
    std::string resolvedTarget_;
    std::atomic<std::int32_t>& runningFlag_;
    bool failed_ = false;
    JobGate gate_;
    std::thread thread_;
    std::atomic<JobOutcome> outcome_{JobOutcome::NotEnded};
    std::int32_t rangeMaximum_ = 0;
    std::int32_t lastPosition_ = -1;
    std::chrono::steady_clock::time_point lastReport_{};
    mutable std::mutex endedMutex_;
    std::condition_variable endedChanged_;
    bool ended_ = false;
};

}  // namespace svk
