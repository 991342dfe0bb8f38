#pragma once
// The encryption job of the modern format: a fresh header, the key derived from the password,
// the source sealed chunk by chunk on all cores into a temporary file that finally replaces the
// target.
#include <cstdint>
#include <string>

#include "cipher/modern_header.h"
#include "jobs/modern_file_job_thread.h"

namespace svk {

class CModernEncryptionThread final : public CModernFileJobThread {
public:
    // Takes over `job` (after PrecheckFileJob). `password` is copied and wiped. `parameters` are
    // those of the new header (the writers' unless a test wants a smaller chunk or memory).
    // `applicationData`, `waiter` and `flags` as for CFileJobThread.
    CModernEncryptionThread(FileJob job, std::string& password, JobObserver& observer, std::string applicationData,
                            JobWaiter* waiter = nullptr, const ModernParameters& parameters = kModernWriterParameters,
                            JobRunningFlags* flags = nullptr);
    ~CModernEncryptionThread() override;

    // Chunks done by the running modern encryption job, for the progress bar.
    static BlockCounter chunkCounter;

private:
    void run() override;

    const ModernParameters parameters_;
};

}  // namespace svk
