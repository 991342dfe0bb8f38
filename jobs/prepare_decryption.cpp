#include "jobs/prepare_decryption.h"

#include <cerrno>

#include "jobs/unverified_result.h"

namespace svk {

namespace {

// Points the job at a new file beside its source; BesideRefused with the reason when none can be had.
bool retargetBeside(FileJob& job, const std::string& path, const DecryptionAnswers& answers) {
    FileCheck check;
    if (path.empty()) check = {FileCheckStatus::TargetRefused, EEXIST, job.sourcePath() + ".decrypted"};
    else if (job.retargetToNewFile(path, check)) return true;
    if (answers.check != nullptr) *answers.check = check;
    return false;
}

}  // namespace

DecryptionSetup prepareDecryption(FileJob& job, CCipher& cipher, const DecryptionAnswers& answers) {
    const std::string data = job.ReadFileHeader();
    if (data.empty()) return DecryptionSetup::EmptyHeader;
    int cause = 0;
    const std::int64_t length = fileLength(job.source(), cause);
    // A length that cannot be had leaves no body to check: not one of ours to decrypt.
    const std::optional<EncryptedHeader> header =
        length < 0 ? std::nullopt : ParseEncryptedFileHeader(data, length);
    if (!header) return DecryptionSetup::NotEncrypted;
    // Without a check value the filler is the only test of the password; with too little of it
    // (or none: a file from elsewhere) a wrong password would turn a file into unreadable data.
    const bool noCheckValue = header->checkValue.empty();
    const bool fillerTells = noCheckValue && header->padCount >= kCheckedFillerBytes;
    const bool checked = !noCheckValue || (fillerTells && answers.checkFiller);
    if (!checked && job.replacesExistingFile()) {
        const std::string beside = freeNameBeside(job.sourcePath());
        // After a filler mismatch the user has already said yes to this.
        const bool asked = noCheckValue && !fillerTells;
        if (asked && !beside.empty() && !(answers.decryptUncheckedBeside && answers.decryptUncheckedBeside(beside)))
            return DecryptionSetup::Declined;
        if (!retargetBeside(job, beside, answers)) return DecryptionSetup::BesideRefused;
    }
    std::optional<std::string> given = answers.password ? answers.password(*header) : std::nullopt;
    if (!given) return DecryptionSetup::NoPassword;
    if (!OpenEncryptedHeader(cipher, *header, std::move(*given))) return DecryptionSetup::WrongPassword;
    job.bodyStart = header->bodyStart;
    job.padCount = header->padCount;
    job.passes = header->passes;
    job.checkFiller = fillerTells && answers.checkFiller;
    return DecryptionSetup::Ready;
}

DecryptionSetup prepareDecryption(FileJob& job, CCipher& cipher, const DecryptionPassword& password) {
    DecryptionAnswers answers;
    answers.password = password;
    return prepareDecryption(job, cipher, answers);
}

}  // namespace svk
