#include "jobs/prepare_decryption.h"

#include "jobs/job_messages.h"

namespace svk {

DecryptionSetup prepareDecryption(FileJob& job, CCipher& cipher, const DecryptionPassword& password) {
    const std::string data = job.ReadFileHeader();
    if (data.empty()) {
        job.sourceFile.close();
        return DecryptionSetup::EmptyHeader;
    }
    const std::optional<EncryptedHeader> header = ParseEncryptedHeader(data);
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
