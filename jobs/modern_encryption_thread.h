#pragma once
// The encryption job of the modern format: a fresh header, the key derived from the password,
// the source sealed chunk by chunk on all cores into a temporary file that finally replaces the
// target.
#include <cstdint>
#include <string>

#include "cipher/modern_header.h"
#include "jobs/modern_file_job_thread.h"
#include "platform/core/folders.h"

namespace svk {

class CModernEncryptionThread final : public CModernFileJobThread {
public:
    // Takes from `job`: sourcePath, targetPath and the open sourceFile (after PrecheckFileJob).
    // `password` is copied and wiped. `parameters` are those of the new header (the writers'
    // unless a test wants a smaller chunk or memory). `applicationData` and `waiter` as for
    // CEncryptionThread.
    CModernEncryptionThread(FileJob& job, std::string& password, JobObserver& observer,
                            std::string applicationData = applicationDataFolder(), JobWaiter* waiter = nullptr,
                            const ModernParameters& parameters = kModernWriterParameters);
    ~CModernEncryptionThread() override;

    // Chunks done by the running modern encryption job, for the progress bar.
    static BlockCounter chunkCounter;

private:
    void run() override;
    void clearJobFields(FileJob& job) override;

    const ModernParameters parameters_;
};

}  // namespace svk
