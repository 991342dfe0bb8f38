#include "jobs/decryption_thread.h"

#include <algorithm>
#include <cerrno>

#include "cipher/encrypted_text.h"
#include "cipher/rijndael.h"
#include "cipher/secure_wipe.h"
#include "jobs/job_messages.h"
#include "jobs/unverified_result.h"

namespace svk {

BlockCounter CDecryptionThread::blockCounter;

CDecryptionThread::CDecryptionThread(FileJob job, const CCipher& cipher, JobObserver& observer,
                                     std::string applicationData, JobWaiter* waiter, JobRunningFlags* flags)
    : CCompatibleFileJobThread(std::move(job), cipher, JobKind::Decryption, observer, std::move(applicationData), waiter,
                               blockCounter, flags),
      bodyStart_(job_.bodyStart), padCountOfHeader_(job_.padCount), passes_(job_.passes),
      checkFiller_(job_.checkFiller) {}

CDecryptionThread::~CDecryptionThread() { cancelAndWait(); }

std::optional<bool> CDecryptionThread::fillerIntact(std::int64_t body) {
    const std::int64_t pad = std::max<std::int32_t>(padCount, 0);
    // A writer of the layout never pads beyond the body.
    if (pad > body) return false;
    char filler[2 * kRijndaelBlockBytes] = {};
    static_assert(sizeof filler >= 39, "the longest filler we write");
    std::int64_t offset = body - pad;
    bool intact = true;
    while (offset < body && intact) {
        const auto want = static_cast<std::size_t>(std::min<std::int64_t>(body - offset, sizeof filler));
        std::size_t got = 0;
        int cause = 0;
        const bool read = readAt(tempFile, filler, want, offset, got, cause);
        if (!read || got != want) {
            reportError(readErrorText(tempLabel(), read ? EIO : cause));
            return std::nullopt;
        }
        intact = std::all_of(filler, filler + got, [](char c) { return c == kFileFiller; });
        offset += static_cast<std::int64_t>(got);
    }
    secureWipe(filler, sizeof filler);
    return intact;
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
    if (checkFiller_) {
        // Before anything is placed: a wrong password must not replace the source or target.
        const std::optional<bool> intact = fillerIntact(body);
        if (!intact) return finish(JobOutcome::Failed);
        if (!*intact) return finish(JobOutcome::FillerMismatch);
    }
    if (!setFileLength(tempFile, plainLength, cause)) {
        reportError(tempWriteErrorText(targetPath_, tempFolder, cause));
        return finish(JobOutcome::Failed);
    }

    // A result that could not be checked went to a new file: the user is told which.
    if (!job_.intendedTargetPath().empty())
        return finishAfterPasses(completedBesideText(sourcePath_, job_.intendedTargetPath(), targetPath_));
    finishAfterPasses(kDecryptionCompleted);
}

}  // namespace svk
