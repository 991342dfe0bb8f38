#pragma once
// The decryption job of the modern format: the header read from the source, the key derived from
// the password, every chunk opened on all cores into a temporary file, which replaces the target
// only after the last chunk proved authentic. A wrong password (chunk 0 does not open), a changed
// or cut file are reported and leave every file as it was.
#include <string>

#include "jobs/modern_file_job_thread.h"

namespace svk {

class CModernDecryptionThread final : public CModernFileJobThread {
public:
    // Takes over `job` (after PrecheckFileJob and detectDecryptionFormat). `password` is copied
    // and wiped. `applicationData`, `waiter` and `flags` as for CFileJobThread.
    CModernDecryptionThread(FileJob job, std::string& password, JobObserver& observer, std::string applicationData,
                            JobWaiter* waiter = nullptr, JobRunningFlags* flags = nullptr);
    ~CModernDecryptionThread() override;

    // Chunks done by the running modern decryption job, for the progress bar.
    static BlockCounter chunkCounter;

private:
    void run() override;
};

}  // namespace svk
