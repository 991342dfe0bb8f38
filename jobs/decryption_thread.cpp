#include "jobs/decryption_thread.h"

#include <algorithm>

#include "cipher/rijndael.h"
#include "cipher/secure_wipe.h"
#include "jobs/job_messages.h"

namespace svk {

BlockCounter CDecryptionThread::blockCounter;

CDecryptionThread::CDecryptionThread(FileJob& job, const CCipher& cipher, JobObserver& observer,
                                     std::string applicationData, JobWaiter* waiter)
    : CFileJobThread(job, cipher, JobKind::Decryption, observer, std::move(applicationData), waiter, blockCounter,
                     job.decryptionRunning),
      bodyStart_(job.bodyStart), padCountOfHeader_(job.padCount), passes_(job.passes) {}

CDecryptionThread::~CDecryptionThread() { cancelAndWait(); }

void CDecryptionThread::clearJobFields(FileJob& job) {
    job.bodyStart = 0;
    job.padCount = 0;
}

void CDecryptionThread::run() {
    const std::int64_t fileSize = beginWithSourceLength();
    if (fileSize < 0) return;
    int cause = 0;
    const std::int64_t headerLength = std::max<std::int32_t>(bodyStart_, 0);
    const std::int64_t body = fileSize - headerLength;
    if (body <= 0) {
        // Also the encryption of an empty file, which is a header alone.
        sourceFile_.close();
        reportWarning(kJobFileNotEncrypted);
        return finish(JobOutcome::NotEncrypted);
    }
    const std::int64_t wholeBlocks = (body + kRijndaelBlockBytes - 1) / kRijndaelBlockBytes * kRijndaelBlockBytes;
    padCount = padCountOfHeader_;
    // A pad count beyond the body leaves nothing; a negative one cuts nothing.
    const std::int64_t plainLength = std::max<std::int64_t>(body - std::max<std::int32_t>(padCount, 0), 0);
    rangeFirst = 0;
    rangeLast = wholeBlocks - 1;
    if (!createTempFile()) return finish(JobOutcome::Failed);

    RijndaelKey key;
    RijndaelIv iv;
    if (!prepareKey(kDirectionDecrypt, key, iv)) return finish(JobOutcome::Failed);

    // The copy-in of the body is the first pass; a last partial block is completed with zeros
    // (its bytes are cut off with the filler).
    PassPlan first{&sourceFile_, headerLength, body, &tempFile, 0, wholeBlocks, BlockTransform::Decrypt, &key, &iv};
    PassPlan later{&tempFile, 0, wholeBlocks, &tempFile, 0, wholeBlocks, BlockTransform::Decrypt, &key, &iv};
    planProgress(0, passes_, wholeBlocks, plainLength);
    Step step = runPasses(passes_, first, later);
    secureWipe(&iv, sizeof iv);
    if (step == Step::Stop) return finish(stoppedOutcome());
    if (!setFileLength(tempFile, plainLength, cause)) {
        reportError(tempWriteErrorText(tempName, cause));
        return finish(JobOutcome::Failed);
    }

    finishAfterPasses(kDecryptionCompleted);
}

}  // namespace svk
