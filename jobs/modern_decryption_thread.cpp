/*
 * Runs the modern-format decryption on the job thread. It reads the header from the start of the
 * source, parses it, finds the chunk layout from the file's length and the header's chunk
 * exponent, makes the temporary file and hands the rest to the shared chunk routine with the Open
 * direction. Every early failure ends the job through finish, directly or via finishWith.
 */
#include "jobs/modern_decryption_thread.h"

#include <string_view>

#include "jobs/job_messages.h"

namespace svk {

// One counter shared by every modern decryption job; runChunks resets it when its chunks begin.
BlockCounter CModernDecryptionThread::chunkCounter;

CModernDecryptionThread::CModernDecryptionThread(FileJob job, std::string& password, JobObserver& observer,
                                                 std::string applicationData, JobWaiter* waiter, JobRunningFlags* flags)
    : CModernFileJobThread(std::move(job), password, JobKind::Decryption, observer, std::move(applicationData), waiter,
                           chunkCounter, flags) {}

CModernDecryptionThread::~CModernDecryptionThread() { cancelAndWait(); }

void CModernDecryptionThread::run() {
    const std::int64_t length = beginWithSourceLength();
    // A negative length means beginWithSourceLength has already ended the job, so nothing more may
    // be reported.
    if (length < 0) return;
    int cause = 0;
    ModernHeaderBytes headerBytes{};
    std::size_t got = 0;
    // Reads at most a header's worth from offset 0; a shorter source gives fewer bytes in got, and
    // the parse sees only those.
    if (!readAt(sourceFile_, headerBytes.data(), headerBytes.size(), 0, got, cause)) {
        reportError(readErrorText(sourcePath_, cause));
        return finish(JobOutcome::Failed);
    }
    const auto header =
        parseModernHeader(std::string_view(reinterpret_cast<const char*>(headerBytes.data()), got));
    // Bytes that do not parse as a modern header end the job as NotEncrypted, through finishWith's
    // mapping of NotThisFormat.
    if (!header) return finishWith(ModernStatus::NotThisFormat);
    // The chunks are found from the length of the file alone.
    const auto layout = layoutForContainer(static_cast<std::uint64_t>(length), header->parameters.chunkExponent);
    if (!layout) return finishWith(ModernStatus::Damaged);
    if (!createTempFile()) return finish(JobOutcome::Failed);
    rangeFirst = 0;
    // The last byte of the plain result; a plain length of 0 gives -1, the empty range.
    rangeLast = static_cast<std::int64_t>(layout->plainLength()) - 1;

    runChunksAndFinish(ModernChunkCipher::Direction::Open, *header, headerBytes, *layout, kDecryptionCompleted);
}

}  // namespace svk
