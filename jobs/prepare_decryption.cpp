#include "jobs/prepare_decryption.h"

#include "jobs/job_messages.h"

namespace svk {

bool decryptionReplacesSource(const FileJob& job) {
    return job.sourcePath == job.targetPath ||
           (job.sourceFile.isOpen() && job.target.seen().sameFileAs(identityOf(job.sourceFile)));
}

DecryptionSetup prepareDecryption(FileJob& job, CCipher& cipher, const DecryptionAnswers& answers) {
    const std::string data = job.ReadFileHeader();
    if (data.empty()) {
        job.sourceFile.close();
        return DecryptionSetup::EmptyHeader;
    }
    int cause = 0;
    const std::int64_t length = fileLength(job.sourceFile, cause);
    // A length that cannot be had leaves no body to check: not one of ours to decrypt.
    const std::optional<EncryptedHeader> header =
        length < 0 ? std::nullopt : ParseEncryptedFileHeader(data, length);
    if (!header) {
        job.sourceFile.close();
        reportWarning(kFileNotEncrypted);
        return DecryptionSetup::NotEncrypted;
    }
    // Without a check value the filler is the only test of the password; without filler too, a
    // wrong password would turn the only copy into unreadable data.
    const bool unchecked = header->checkValue.empty();
    if (unchecked && header->padCount == 0 && decryptionReplacesSource(job) &&
        !(answers.decryptUncheckedInPlace && answers.decryptUncheckedInPlace())) {
        job.sourceFile.close();
        return DecryptionSetup::Declined;
    }
    std::optional<std::string> given = answers.password ? answers.password(*header) : std::nullopt;
    if (!given) {
        job.sourceFile.close();
        return DecryptionSetup::NoPassword;
    }
    if (!OpenEncryptedHeader(cipher, *header, std::move(*given))) {
        job.sourceFile.close();
        reportWarning(kWrongPassword);
        return DecryptionSetup::WrongPassword;
    }
    job.bodyStart = header->bodyStart;
    job.padCount = header->padCount;
    job.passes = header->passes;
    job.checkFiller = unchecked && header->padCount > 0 && answers.checkFiller;
    return DecryptionSetup::Ready;
}

DecryptionSetup prepareDecryption(FileJob& job, CCipher& cipher, const DecryptionPassword& password) {
    DecryptionAnswers answers;
    answers.password = password;
    return prepareDecryption(job, cipher, answers);
}

}  // namespace svk
