#pragma once
// Where a file job writes its result and how the result takes the target's place.
//
// A job never overwrites its target in place. It writes the complete result into a temporary
// file on the target's filesystem (the work folder when it shares that filesystem, else the
// target's folder), flushes it to the disk and renames it onto the target; that rename is the
// final copy. Until the rename the target (and a source the job replaces) is untouched, after it
// the result is complete, so a cancel, a failure or a crash at any moment leaves either the old
// file or the new one. On the job's thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "jobs/job_progress.h"
#include "platform/core/files.h"

namespace svk {

class ResultPlacement {
public:
    enum class Step { Go, Stop };

    // What the placement needs of the job around it.
    struct Steps {
        std::function<bool()> proceed;  // passes the pause gate; false when a cancel is requested
        std::function<void(std::int64_t steps)> stage;  // the writing of the result begins
        std::function<void(std::int64_t done, bool force)> position;
    };

    // `target` was pinned by the pre-check (else createTempFile pins it); `sourcePermissions` of
    // the source when the job was made, -1 when unknown.
    ResultPlacement(ReplacementTarget& target, const std::string& targetPath, std::string applicationData,
                    JobKind kind, int sourcePermissions);
    ResultPlacement(const ResultPlacement&) = delete;
    ResultPlacement& operator=(const ResultPlacement&) = delete;

    // Chooses the folder and creates the temporary file there, without a name; reports a failure.
    bool createTempFile();
    // Flushes the temporary file, gives it its permission bits and puts it in the target's place,
    // if that still holds what the pre-check saw. Reports failures; Stop on a failure (failed()
    // then) or a cancel.
    Step place(const Steps& steps);
    // Whether a step failed (and was reported).
    bool failed() const { return failed_; }
    // The temporary file for messages: its path, or its folder while it has no name.
    std::string tempLabel() const;
    // The temporary file closed and, when it has a name, removed.
    void discard();

    File tempFile;
    std::string tempFolder;  // where the temporary file is
    std::string tempName;    // its name there; empty while it has none (the usual case)

private:
    void stage(std::int64_t steps);
    void position(std::int64_t done, bool force);
    Step copyBesideTarget(int permissions);
    // Flushes the temporary file's first `length` bytes to the disk piece by piece, moving the
    // stage's position; false on a cancel.
    bool flushInPieces(std::int64_t length);
    // Gives the finished `file` the target's name; `name` is its name in `folder`, empty when it
    // has none. A name that `removeOnFailure` is removed again when that fails.
    Step moveIntoPlace(const File& file, const File& folder, const std::string& name, bool removeOnFailure,
                       int permissions);
    Step placed();
    // The bits of the file replaced, or those of a new file. A decrypted result is no more
    // readable than its encrypted source: a new one gets the source's bits (a plain copy's), one
    // that replaces another file loses what the source grants neither group nor others.
    int resultPermissions() const;
    const File& tempFolderFile() const;

    ReplacementTarget& target_;
    const std::string& targetPath_;
    const std::string applicationData_;
    const JobKind kind_;
    const int sourcePermissions_;
    File workFolder_;  // open while the temporary file is there
    const Steps* steps_ = nullptr;
    std::int64_t stageSteps_ = 0;
    bool failed_ = false;
};

}  // namespace svk
