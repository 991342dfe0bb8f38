#pragma once
// The encryption job: header, then the source's blocks encrypted once per pass, into a temporary
// file that finally replaces the target.
#include <cstdint>
#include <string>

#include "cipher/secure_wipe.h"
#include "jobs/file_job_thread.h"
#include "platform/core/folders.h"

namespace svk {

class CEncryptionThread final : public CFileJobThread {
public:
    // Takes from `job`: sourcePath, targetPath, headerText and the open sourceFile (after
    // PrecheckFileJob); from `cipher`: keyMaterial and ivText of that header. `passes` is the
    // number of passes of the header. The temporary file goes to the work folder of
    // `applicationData` when that is on the target's filesystem. `waiter` serves the job's
    // messages while the owner's thread waits for its end (null: that thread shows none).
    CEncryptionThread(FileJob& job, const CCipher& cipher, std::int32_t passes, JobObserver& observer,
                      std::string applicationData = applicationDataFolder(), JobWaiter* waiter = nullptr);
    ~CEncryptionThread() override;

    // Blocks done in the current pass of the encryption job, for the progress bar.
    static BlockCounter blockCounter;

private:
    void run() override;
    void clearJobFields(FileJob& job) override;

    WipedString headerText_;  // it may hold the check value, which is the key material
    const std::int32_t passes_;
};

}  // namespace svk
