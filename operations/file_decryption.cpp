#include "operations/file_decryption.h"

#include <optional>

#include "jobs/decryption_format.h"
#include "jobs/prepare_decryption.h"
#include "store/app_settings.h"

namespace svk {

namespace {

FileOperationResult ended(FileOperationStatus status) {
    FileOperationResult result;
    result.status = status;
    return result;
}

std::optional<std::string> askPassword(const FileDecryptionInput& input, const FileQuestions& questions,
                                       bool confirm, bool offerDefault) {
    PasswordRequest request;
    request.mode = PasswordMode::Decryption;
    request.confirm = confirm;
    PasswordAnswer answer;
    const bool given = askFilePassword(input.settings, questions.password, request, offerDefault, answer);
    WipedString password(std::move(answer.password));
    secureWipe(answer.password);
    if (!given) return std::nullopt;
    return std::optional<std::string>(std::move(password.get()));
}

FileOperationResult decryptModern(FileJob job, const FileDecryptionInput& input,
                                  const FileQuestions& questions) {
    const bool first = input.round == DecryptionRound::First;
    if (first) {
        if (const auto cost = modernFileKeyCostWarning(job); cost && !(questions.keyCost && questions.keyCost(*cost)))
            return ended(FileOperationStatus::Declined);
    }
    // Asked once, as a wrong one is detected. A retry follows a wrong password, so a default one
    // would only be wrong again: the front end is asked.
    std::optional<std::string> asked = askPassword(input, questions, /*confirm=*/false, /*offerDefault=*/first);
    if (!asked) return ended(FileOperationStatus::GaveUp);
    WipedString password(std::move(*asked));
    secureWipe(*asked);
    if (first && !input.otherNamesFirst && !otherNamesAccepted(job, questions))
        return ended(FileOperationStatus::Declined);
    FileOperationResult result;
    result.job.emplace(JobKind::Decryption, std::move(job), std::move(password.get()), kModernWriterParameters,
                       input.applicationData);
    return result;
}

FileOperationStatus statusOf(DecryptionSetup setup) {
    switch (setup) {
    case DecryptionSetup::Ready:
        return FileOperationStatus::Ready;
    case DecryptionSetup::EmptyHeader:
        return FileOperationStatus::EmptyHeader;
    case DecryptionSetup::NotEncrypted:
        return FileOperationStatus::NotEncrypted;
    case DecryptionSetup::NoPassword:
        return FileOperationStatus::GaveUp;
    case DecryptionSetup::WrongPassword:
        return FileOperationStatus::WrongPassword;
    case DecryptionSetup::Declined:
        return FileOperationStatus::Declined;
    case DecryptionSetup::BesideRefused:
        return FileOperationStatus::CheckFailed;
    }
    return FileOperationStatus::Declined;
}

FileOperationResult decryptCompatible(FileJob job, const FileDecryptionInput& input,
                                      const FileQuestions& questions) {
    // A check value verifies the password; without one only the filler tells a typing error, and a
    // file from elsewhere may have none, so the settings may ask for the password twice.
    const bool confirmUnchecked = input.settings != nullptr && input.settings->confirmOnDecrypt;
    auto cipher = std::make_unique<CCipher>();
    DecryptionAnswers answers;
    answers.password = [&](const EncryptedHeader& header) -> std::optional<std::string> {
        if (input.round == DecryptionRound::DecryptAnyway)
            return input.keptPassword != nullptr ? std::optional<std::string>(*input.keptPassword) : std::nullopt;
        // Asked again after a filler mismatch: a default password would only be wrong again.
        std::optional<std::string> given = askPassword(input, questions, header.checkValue.empty() && confirmUnchecked,
                                                       /*offerDefault=*/input.round == DecryptionRound::First);
        // Kept until the job has ended: "Decrypt it anyway?" must not ask for it again.
        if (given && input.keptPassword != nullptr) *input.keptPassword = *given;
        return given;
    };
    answers.decryptUncheckedBeside = questions.uncheckedBeside;
    answers.checkFiller = input.checkFiller;
    FileOperationResult refused;
    answers.check = &refused.check;
    const DecryptionSetup setup = prepareDecryption(job, *cipher, answers);
    if (setup != DecryptionSetup::Ready) {
        refused.status = statusOf(setup);
        return refused;
    }
    if (input.round == DecryptionRound::First && !input.otherNamesFirst && !otherNamesAccepted(job, questions))
        return ended(FileOperationStatus::Declined);
    FileOperationResult result;
    result.job.emplace(JobKind::Decryption, std::move(job), std::move(cipher), 0, input.applicationData);
    return result;
}

}  // namespace

FileOperationResult decryptFileOperation(const FileDecryptionInput& input, const FileQuestions& questions) {
    FileOperationResult result;
    std::optional<FileJob> job = PrecheckFileJob(input.sourcePath, input.targetPath, result.check);
    if (!job) {
        result.status = FileOperationStatus::CheckFailed;
        return result;
    }
    if (input.otherNamesFirst && !otherNamesAccepted(*job, questions)) return ended(FileOperationStatus::Declined);
    // The format is told by the data; a retry finds out whether the file was replaced meanwhile.
    const bool compatibleRound =
        input.round == DecryptionRound::AskAgain || input.round == DecryptionRound::DecryptAnyway;
    switch (detectDecryptionFormat(*job)) {
    case DecryptionFormat::Refused:
        return ended(FileOperationStatus::Damaged);
    case DecryptionFormat::Modern:
        if (compatibleRound) return ended(FileOperationStatus::FormatChanged);
        return decryptModern(std::move(*job), input, questions);
    case DecryptionFormat::Compatible:
        if (input.round == DecryptionRound::ModernRetry) return ended(FileOperationStatus::FormatChanged);
        return decryptCompatible(std::move(*job), input, questions);
    }
    return ended(FileOperationStatus::Declined);
}

}  // namespace svk
