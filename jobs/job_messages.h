#pragma once
// The texts the file jobs and their pre-check show, and the reports built from them.
#include <cstdint>
#include <string>

namespace svk {

inline constexpr char kCaptionError[] = "Error";
inline constexpr char kCaptionWarning[] = "Warning";

inline constexpr char kEncryptionCompleted[] = "Encryption is completed.";
inline constexpr char kDecryptionCompleted[] = "Decryption is completed.";
inline constexpr char kJobFileNotEncrypted[] = "File is not encrypted, couldn't decrypt file!";

// "Could not open file \"PATH\", open error N"
std::string openErrorText(const std::string& path, int cause);
// "Could not create file \"PATH\", open error N"
std::string createErrorText(const std::string& path, int cause);
// "Could not open temporary file.\nOpen error N"
std::string tempOpenErrorText(int cause);
// "Size of file \"PATH\" too large ( > 2Gb). Encryption/decryption is impossible."
std::string tooLargeText(const std::string& path);
// Failures in the middle of a job; the source is still whole when they are shown.
std::string readErrorText(const std::string& path, int cause);
std::string sourceShrankText(const std::string& path);
// The temporary file of the result for `targetPath`, in `tempFolder`, could not be written (a full
// disk, say). It names the file the user asked for: the temporary one mostly has no name.
std::string tempWriteErrorText(const std::string& targetPath, const std::string& tempFolder, int cause);
std::string outOfResourcesText();
// A job in place on a file with `others` other names (hard links): they keep the old content.
std::string otherNamesText(const std::string& path, std::int64_t others, bool encrypting);
// The target's name was changed by someone else between the pre-check and the end of the job.
std::string targetChangedText(const std::string& path);
// "Could not start the job, thread error N.\nNothing was changed."
std::string threadErrorText(int cause);

// Caption "Error", empty group title, exclamation icon.
void reportError(const std::string& text);
// Caption "Warning", empty group title, exclamation icon.
void reportWarning(const std::string& text);
// A job that did what was asked: the program's name as caption, empty group title, information icon.
void reportSuccess(const std::string& text);

}  // namespace svk
