#pragma once
// What the two file jobs of the modern format share on top of every file job: the password
// copied at construction and wiped once the key is derived, the chunks sealed or opened between
// the source and the temporary file on all cores (through the pause gate and the cancel flag),
// and the report of a failure of the format.
//
// As every file job, the result is written into a temporary file that replaces the target only
// once it is complete; a decryption writes a chunk there only after it proved authentic, and
// renames only after the last chunk did, so a wrong password, a changed or cut file leaves the
// target (and a source the job replaces) as it was.
//
// Threads as for CFileJobThread; modernStatus() may be read once the job has ended.
#include <atomic>
#include <cstdint>
#include <string>

#include "cipher/modern_chunks.h"
#include "cipher/modern_header.h"
#include "cipher/modern_key.h"
#include "cipher/modern_status.h"
#include "cipher/secure_wipe.h"
#include "jobs/file_job_thread.h"

namespace svk {

class CModernFileJobThread : public CFileJobThread {
public:
    // How the job's work in the modern format ended: Ok, or the failure it reported
    // (WrongPassword lets a page ask the password again).
    ModernStatus modernStatus() const { return status_.load(); }

protected:
    // As CFileJobThread's, with the password (its UTF-8 bytes, wiped in the caller's copy).
    CModernFileJobThread(FileJob job, std::string& password, JobKind kind, JobObserver& observer,
                         std::string applicationData, JobWaiter* waiter, BlockCounter& counter, JobRunningFlags* flags);

    // The rest of the job once the temporary file exists: the key derived from the password copy
    // (wiped then), every chunk of `layout` sealed (plain source, container in the temporary
    // file) or opened (container source, plain temporary file) on all cores with the progress
    // bar counting chunks, then the result put in place with `completedText`. Ends the job.
    void runChunksAndFinish(ModernChunkCipher::Direction direction, const ModernHeader& header,
                            const ModernHeaderBytes& headerBytes, const ModernChunkLayout& layout,
                            const char* completedText);
    // Reports `status` (a failure of the format) and ends the job with its outcome.
    void finishWith(ModernStatus status, std::uint32_t memoryKiB = 0);

private:
    Step runChunks(ModernChunkCipher::Direction direction, const ModernKey& key, const ModernHeaderBytes& header,
                   const ModernChunkLayout& layout);

    WipedString password_;
    std::atomic<ModernStatus> status_{ModernStatus::Ok};
};

}  // namespace svk
