#pragma once
// A decryption whose result cannot be checked (no check value and too little filler) or failed
// the check (the filler did not decrypt as expected) may be wanted all the same, but it never
// takes the place of a file: it goes to a new name beside the encrypted file. The name it gets
// and the words that tell the user so, the same on every front end.
#include <cstdint>
#include <string>

namespace svk {

// Fewer filler bytes than this (other writers' pad counts 0 to 7) tell too little: a wrong
// password passes a one-byte filler one time in 256. What we write carries 8 to 39.
inline constexpr std::int32_t kCheckedFillerBytes = 8;

// A free name beside `sourcePath`: "doc.txt.decrypted", else "doc.txt.decrypted-2" and so on.
// Empty when none of the first hundred is free.
std::string freeNameBeside(const std::string& sourcePath);

// Where a decryption that cannot be checked writes after the user's go-ahead: the target itself
// when it is a new file, else a free name beside the source (empty when there is none).
std::string unverifiedResultPath(const std::string& sourcePath, const std::string& targetPath);

// The question before the password of a file that carries no check, when the decryption would
// replace a file: the result would go to `resultPath` instead.
std::string uncheckedQuestionText(const std::string& sourcePath, const std::string& targetPath,
                                  const std::string& resultPath);
// The question after a filler that did not decrypt as expected.
std::string fillerMismatchQuestionText(const std::string& sourcePath, const std::string& targetPath,
                                       const std::string& resultPath);
// The completion message of a job that wrote to a new name instead of `intendedTargetPath`.
std::string completedBesideText(const std::string& sourcePath, const std::string& intendedTargetPath,
                                const std::string& resultPath);

}  // namespace svk
