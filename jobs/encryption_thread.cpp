/*
 * Runs a compatible-format encryption on the job's thread. It writes the header, completed with
 * its pad count, at the start of a new temporary file. It then encrypts the source into that file
 * once per pass and ends through finishAfterPasses, which places the result.
 */
#include "jobs/encryption_thread.h"

#include "cipher/encrypted_text.h"
#include "cipher/rijndael.h"
#include "jobs/job_messages.h"

namespace svk {

BlockCounter CEncryptionThread::blockCounter;

CEncryptionThread::CEncryptionThread(FileJob job, const CCipher& cipher, std::int32_t passes,
                                     JobObserver& observer, std::string applicationData, JobWaiter* waiter,
                                     JobRunningFlags* flags)
    : CCompatibleFileJobThread(std::move(job), cipher, JobKind::Encryption, observer, std::move(applicationData), waiter,
                               blockCounter, flags),
      headerText_(std::move(job_.headerText)), passes_(passes) {
    // The job's own header text is wiped as well, so the job keeps no copy of it.
    secureWipe(job_.headerText);
}

CEncryptionThread::~CEncryptionThread() { cancelAndWait(); }

void CEncryptionThread::run() {
    const std::int64_t length = beginWithSourceLength();
    if (length < 0) return;
    int cause = 0;
    // Zero filler of 8 to 39 bytes: it lets decryption tell a wrong password.
    padCount = WrittenPadCount(length);
    // The body is the source plus its zero filler; for example, 100 bytes with a pad count of 12
    // give a 112-byte body.
    const std::int64_t body = length + padCount;
    if (!createTempFile()) return finish(JobOutcome::Failed);

    // The header ends with the pad count and a "*". headerText_ is wiped once its text is in this
    // string.
    WipedString header(headerText_.get() + std::to_string(padCount) + "*");
    secureWipe(headerText_.get());
    const auto headerLength = static_cast<std::int64_t>(header.get().size());
    if (!writeAt(tempFile, header.get().data(), header.get().size(), 0, cause)) {
        reportError(tempWriteErrorText(targetPath_, tempFolder, cause));
        return finish(JobOutcome::Failed);
    }
    // The range covers only the body behind the header; for example, a 40-byte header and a
    // 112-byte body give 40 to 151.
    rangeFirst = headerLength;
    rangeLast = headerLength + body - 1;

    RijndaelKey key;
    RijndaelIv iv;
    if (!prepareKey(kDirectionEncrypt, key, iv)) return finish(JobOutcome::Failed);

    // The copy-in is the first pass: it reads the source and writes its encryption; later passes
    // work in place on the temporary file.
    PassPlan first{&sourceFile_, 0, length, &tempFile, headerLength, body, BlockTransform::Encrypt, &key, &iv};
    PassPlan later{&tempFile, headerLength, body, &tempFile, headerLength, body, BlockTransform::Encrypt, &key, &iv};
    // Progress counts the body once per pass, and header plus body for the result that is written.
    planProgress(0, passes_, body, headerLength + body);
    Step step = runPasses(passes_, first, later);
    // The vector is wiped as soon as the passes end, whether they completed or stopped.
    secureWipe(&iv, sizeof iv);
    if (step == Step::Stop) return finish(stoppedOutcome());
    finishAfterPasses(kEncryptionCompleted);
}

}  // namespace svk
