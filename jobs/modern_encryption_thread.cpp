/*
 * Runs the modern-format encryption on the job thread. It checks the header parameters, lays out
 * the plain length in chunks, makes a fresh header, writes its encoded bytes at offset 0 of the
 * temporary file, then lets the shared chunk routine seal the data behind it. The checks come
 * before createTempFile, so their failures end the job before a temporary file exists.
 */
#include "jobs/modern_encryption_thread.h"

#include "jobs/job_messages.h"

namespace svk {

BlockCounter CModernEncryptionThread::chunkCounter;

CModernEncryptionThread::CModernEncryptionThread(FileJob job, std::string& password, JobObserver& observer,
                                                 std::string applicationData, JobWaiter* waiter,
                                                 const ModernParameters& parameters, JobRunningFlags* flags)
    : CModernFileJobThread(std::move(job), password, JobKind::Encryption, observer, std::move(applicationData), waiter,
                           chunkCounter, flags),
      parameters_(parameters) {}

CModernEncryptionThread::~CModernEncryptionThread() { cancelAndWait(); }

void CModernEncryptionThread::run() {
    const std::int64_t length = beginWithSourceLength();
    if (length < 0) return;
    int cause = 0;
    // Parameters outside their range are reported as a cipher failure through finishWith.
    if (!modernParametersInRange(parameters_)) return finishWith(ModernStatus::CipherFailed);
    const auto layout = layoutForPlain(static_cast<std::uint64_t>(length), parameters_.chunkExponent);
    // A length with no layout for this chunk exponent is reported as TooLarge.
    if (!layout) return finishWith(ModernStatus::TooLarge);
    const auto header = newModernHeader(parameters_);
    // An empty result from newModernHeader is reported as RandomFailed.
    if (!header) return finishWith(ModernStatus::RandomFailed);
    if (!createTempFile()) return finish(JobOutcome::Failed);

    const ModernHeaderBytes headerBytes = encodeModernHeader(*header);
    // The header is written first, at offset 0; the chunk writes that follow use the sealed
    // offsets from the layout.
    if (!writeAt(tempFile, headerBytes.data(), headerBytes.size(), 0, cause)) {
        reportError(tempWriteErrorText(targetPath_, tempFolder, cause));
        return finish(JobOutcome::Failed);
    }
    rangeFirst = 0;
    // The range covers the whole container, header included, so it ends at containerLength minus
    // one.
    rangeLast = static_cast<std::int64_t>(layout->containerLength()) - 1;

    runChunksAndFinish(ModernChunkCipher::Direction::Seal, *header, headerBytes, *layout, kEncryptionCompleted);
}

}  // namespace svk
