#include "jobs/prepare_decryption.h"

namespace svk {

DecryptionSetup prepareDecryption(FileJob& job, CCipher& cipher, const DecryptionAnswers& answers) {
    const std::string data = job.ReadFileHeader();
    if (data.empty()) return DecryptionSetup::EmptyHeader;
    int cause = 0;
    const std::int64_t length = fileLength(job.source(), cause);
    // A length that cannot be had leaves no body to check: not one of ours to decrypt.
    const std::optional<EncryptedHeader> header =
        length < 0 ? std::nullopt : ParseEncryptedFileHeader(data, length);
    if (!header) return DecryptionSetup::NotEncrypted;
    // Without a check value the filler is the only test of the password; without filler too, a
    // wrong password would turn the only copy into unreadable data.
    const bool unchecked = header->checkValue.empty();
    if (unchecked && header->padCount == 0 && job.replacesSource() &&
        !(answers.decryptUncheckedInPlace && answers.decryptUncheckedInPlace()))
        return DecryptionSetup::Declined;
    std::optional<std::string> given = answers.password ? answers.password(*header) : std::nullopt;
    if (!given) return DecryptionSetup::NoPassword;
    if (!OpenEncryptedHeader(cipher, *header, std::move(*given))) return DecryptionSetup::WrongPassword;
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
