#pragma once
// What the exit routine needs of a page whose file job may be running: pause it while the question
// is open, resume it afterwards, abort it on Yes, and the one fact that chooses the wording of the
// question. The Encryption and the Decryption page offer it (their progress windows take the
// pause, resume and abort messages); the main window uses it and never sees the job thread.
// Every call comes from the user-interface thread and returns at once; with no job running,
// each does nothing (and the fact is false).
namespace svk {

class FileJobOwner {
public:
    virtual ~FileJobOwner() = default;
    virtual void pauseJob() = 0;
    virtual void resumeJob() = 0;
    virtual void abortJob() = 0;
    // True once the passes of a job that replaces its own source are done and its final copy
    // runs: "Attention! It can be lost!".
    virtual bool finalCopyOfSameFileRuns() const = 0;
};

}  // namespace svk
