#include "jobs/prepare_decryption.h"

#include "jobs/job_messages.h"

namespace svk {

DecryptionSetup prepareDecryption(FileJob& job, CCipher& cipher, const DecryptionPassword& password) {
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
    std::optional<std::string> given = password(*header);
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
    return DecryptionSetup::Ready;
}

}  // namespace svk
