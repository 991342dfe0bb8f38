#pragma once
// What a file job tells the program around it. The desktop program turns these calls into its
// window messages and progress bar (the message numbers are chosen there, not here), the
// command-line companion into a progress line, tests record them. Every call comes from the job's
// own thread, so an implementation must not wait for the thread that owns the job: the desktop
// one posts events.
#include <cstdint>

namespace svk {

enum class JobKind { Encryption, Decryption };

enum class JobOutcome {
    NotEnded,
    Completed,
    Cancelled,
    NotEncrypted,  // decryption of a file that holds no body
    // Decryption without a check value whose filler did not decrypt to zero bytes: a wrong
    // password, or a file from a program that leaves other bytes there. Nothing was written and
    // nothing reported: the front end says so or asks whether to decrypt anyway.
    FillerMismatch,
    Failed,        // reported to the user through the message seam
};

class JobObserver {
public:
    virtual ~JobObserver() = default;
    // The job has started (the other page disables its buttons).
    virtual void jobStarted(JobKind /*kind*/) {}
    // A new phase: the bar runs from 0 to `maximum`, position 0. One per pass, then one for the
    // final copy.
    virtual void progressRange(std::int32_t /*maximum*/) {}
    // At most about 30 times a second, never outside the range.
    virtual void progressPosition(std::int32_t /*position*/) {}
    // The job has ended in any way: exactly once per started job, as its very last call; its
    // temporary file is gone and its messages have been shown. The owner of the job collects it
    // (CFileJobThread::wait, or destroying it) when this news reaches its own thread.
    virtual void jobEnded(JobKind /*kind*/, JobOutcome /*outcome*/) {}
};

}  // namespace svk
