#pragma once
// The encryption job: header, then the source's blocks encrypted once per pass, into a temporary
// file that finally replaces the target.
#include <cstdint>
#include <string>

#include "cipher/secure_wipe.h"
#include "jobs/compatible_file_job_thread.h"

namespace svk {

class CEncryptionThread final : public CCompatibleFileJobThread {
public:
    // Takes over `job` (after PrecheckFileJob, its headerText set); from `cipher`: keyMaterial
    // and ivText of that header. `passes` is the number of passes of the header. `applicationData`,
    // `waiter` and `flags` as for CFileJobThread.
    CEncryptionThread(FileJob job, const CCipher& cipher, std::int32_t passes, JobObserver& observer,
                      std::string applicationData, JobWaiter* waiter = nullptr, JobRunningFlags* flags = nullptr);
    ~CEncryptionThread() override;

    // Blocks done in the current pass of the encryption job, for the progress bar.
    static BlockCounter blockCounter;

private:
    void run() override;

    WipedString headerText_;  // it may hold the check value, which is the key material
    const std::int32_t passes_;
};

}  // namespace svk
