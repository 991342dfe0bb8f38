#pragma once
// The decryption job: the body of an encrypted file decrypted once per pass into a temporary file,
// cut to the length of the file that was encrypted, which finally replaces the target.
#include <cstdint>
#include <string>

#include "jobs/file_job_thread.h"
#include "platform/core/folders.h"

namespace svk {

class CDecryptionThread final : public CFileJobThread {
public:
    // Needs, ready in `job`: sourcePath, targetPath, the open sourceFile, bodyStart, padCount and
    // passes of the file's header; in `cipher`: keyMaterial and ivText opened with the password.
    CDecryptionThread(FileJob& job, CCipher& cipher, JobObserver& observer,
                      std::string applicationData = applicationDataFolder());
    ~CDecryptionThread() override;

    // Blocks done in the current pass of the decryption job, for the progress bar.
    static BlockCounter blockCounter;

private:
    void run() override;
    void clearJobFields() override;
};

}  // namespace svk
