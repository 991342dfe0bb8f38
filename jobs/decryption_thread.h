#pragma once
// The decryption job: the body of an encrypted file decrypted once per pass into a temporary file,
// cut to the length of the file that was encrypted, which finally replaces the target.
#include <cstdint>
#include <optional>
#include <string>

#include "jobs/compatible_file_job_thread.h"

namespace svk {

class CDecryptionThread final : public CCompatibleFileJobThread {
public:
    // Takes over `job` with bodyStart, padCount, passes and checkFiller (prepareDecryption fills
    // them); from `cipher`: keyMaterial and ivText opened with the password. `applicationData`,
    // `waiter` and `flags` as for CFileJobThread.
    CDecryptionThread(FileJob job, const CCipher& cipher, JobObserver& observer, std::string applicationData,
                      JobWaiter* waiter = nullptr, JobRunningFlags* flags = nullptr);
    ~CDecryptionThread() override;

    // Blocks done in the current pass of the decryption job, for the progress bar.
    static BlockCounter blockCounter;

private:
    void run() override;
    // After the passes: whether the last `padCount` bytes of the `body` decrypted bytes in the
    // temporary file are zero. Reports a read failure and gives nullopt.
    std::optional<bool> fillerIntact(std::int64_t body);

    const std::int32_t bodyStart_;
    const std::int32_t padCountOfHeader_;
    const std::int32_t passes_;
    const bool checkFiller_;
};

}  // namespace svk
