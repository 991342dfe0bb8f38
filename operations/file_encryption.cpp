/*
 * Builds an encryption job ready to run from a source and target path, or ends with a status
 * saying why not. The check lambda runs the pre-check and the question about other names; with
 * passwordFirst it runs after the password is taken, otherwise before it. The modern format hands
 * the password to the job, the compatible one a cipher keyed by a freshly built header.
 */
#include "operations/file_encryption.h"

#include <optional>

#include "cipher/encrypted_text.h"

namespace svk {

FileOperationResult encryptFileOperation(const FileEncryptionInput& input, const FileQuestions& questions) {
    FileOperationResult result;
    std::optional<FileJob> job;
    // Sets result.status itself (CheckFailed or Declined) and leaves job empty when the pre-check
    // refuses, so each caller just returns result when it gives false.
    auto check = [&] {
        job = PrecheckFileJob(input.sourcePath, input.targetPath, result.check);
        if (!job) {
            result.status = FileOperationStatus::CheckFailed;
            return false;
        }
        if (!otherNamesAccepted(*job, questions)) {
            result.status = FileOperationStatus::Declined;
            return false;
        }
        return true;
    };
    if (!input.passwordFirst && !check()) return result;

    PasswordRequest request;
    request.mode = PasswordMode::Encryption;
    request.checkFlag = input.checkFlag;
    request.modernFormat = input.modern;
    PasswordAnswer answer;
    const bool given = askFilePassword(input.settings, questions.password, request, /*offerDefault=*/true, answer);
    WipedString password(std::move(answer.password));
    secureWipe(answer.password);
    if (!given) {
        result.status = FileOperationStatus::GaveUp;
        return result;
    }
    result.checkFlag = answer.checkFlag;

    if (input.modern) {
        // No passes and no check value: the format has neither.
        if (input.passwordFirst && !check()) return result;
        result.job.emplace(JobKind::Encryption, std::move(*job), std::move(password.get()), input.parameters,
                           input.applicationData);
        return result;
    }
    // Nothing we write carries a check value (in this format it is the key material itself),
    // whatever the flag says.
    auto cipher = std::make_unique<CCipher>();
    WipedString header(BuildEncryptedHeader(*cipher, std::move(password.get()), answer.passes));
    // An empty header means no key could be made; with passwordFirst the file is then never
    // checked.
    if (header.get().empty()) {
        result.status = FileOperationStatus::KeyFailed;  // reported
        return result;
    }
    if (input.passwordFirst && !check()) return result;
    job->headerText = header.get();
    result.job.emplace(JobKind::Encryption, std::move(*job), std::move(cipher), answer.passes, input.applicationData);
    return result;
}

}  // namespace svk
