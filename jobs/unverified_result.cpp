/*
 * Builds the new file name that a decryption with an unchecked result goes to, and the sentences
 * that tell the user where it goes and what stays as it was. freeNameBeside probes names beside
 * the source; unverifiedResultPath uses one only when the target would replace a file. Each
 * question and the completion text end with keptText, which names the target too only when it is
 * an existing file apart from the source.
 */
#include "jobs/unverified_result.h"

#include "jobs/job_messages.h"
#include "platform/core/files.h"

namespace svk {

namespace {

constexpr int kNameAttempts = 100;

std::string quoted(const std::string& path) { return "\"" + path + "\""; }

bool replacesAFile(const std::string& sourcePath, const std::string& targetPath) {
    // Equal paths, an existing target, or one file reached by two paths each count as replacing,
    // so a target that is the source under another path still sends the result beside it.
    return targetPath == sourcePath || fileExists(targetPath) || sameFile(sourcePath, targetPath);
}

// What stays as it was: the encrypted file, and an existing target apart from it.
std::string keptText(const std::string& sourcePath, const std::string& targetPath, bool past) {
    // An empty, missing or same-as-source target leaves only the encrypted file to name.
    if (targetPath.empty() || targetPath == sourcePath || !fileExists(targetPath) || sameFile(sourcePath, targetPath))
        return std::string("The encrypted file ") + quoted(sourcePath) + (past ? " is as it was." : " stays as it is.");
    return "The encrypted file " + quoted(sourcePath) + " and " + quoted(targetPath) +
           (past ? " are as they were." : " stay as they are.");
}

}  // namespace

std::string freeNameBeside(const std::string& sourcePath) {
    const std::string base = sourcePath + ".decrypted";
    for (int attempt = 1; attempt <= kNameAttempts; ++attempt) {
        std::string name = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        if (!fileExists(name)) return name;
    }
    // All hundred taken: prepareDecryption then reports BesideRefused with EEXIST and the plain
    // ".decrypted" path.
    return {};
}

std::string unverifiedResultPath(const std::string& sourcePath, const std::string& targetPath) {
    return replacesAFile(sourcePath, targetPath) ? freeNameBeside(sourcePath) : targetPath;
}

std::string uncheckedQuestionText(const std::string& sourcePath, const std::string& targetPath,
                                  const std::string& resultPath) {
    return "This file carries no password check: a wrong password cannot be told and would give unreadable "
           "data. Decrypt it anyway into the new file " + quoted(resultPath) + "? " +
           keptText(sourcePath, targetPath, false);
}

std::string fillerMismatchQuestionText(const std::string& sourcePath, const std::string& targetPath,
                                       const std::string& resultPath) {
    // When the result goes to the target itself (a new file), it is not called "the new file".
    const std::string into = resultPath == targetPath ? quoted(resultPath) : "the new file " + quoted(resultPath);
    return "The password seems to be wrong: the file does not decrypt as expected. Decrypt it anyway into " + into +
           "? " + keptText(sourcePath, targetPath, false);
}

std::string completedBesideText(const std::string& sourcePath, const std::string& intendedTargetPath,
                                const std::string& resultPath) {
    return std::string(kDecryptionCompleted) + "\nThe result could not be checked, so it is in the new file " +
           quoted(resultPath) + ". " + keptText(sourcePath, intendedTargetPath, true);
}

}  // namespace svk
