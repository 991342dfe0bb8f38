/*
 * Builds the English texts that the file jobs and their pre-check show, each from a path and,
 * where given, the numeric cause of a failing file call. It also hands finished texts to
 * ShowMessage from the message seam, with a caption and an icon for each kind of report. The
 * builders only join strings and check neither path nor cause, so an empty path shows as two
 * quotes.
 */
#include "jobs/job_messages.h"

#include "platform/message_seam.h"
#include "platform/product_name.h"

namespace svk {

namespace {
// Wraps the path in double quotes as it stands; quotes inside the path are not escaped.
std::string quoted(const std::string& path) { return "\"" + path + "\""; }
}  // namespace

std::string openErrorText(const std::string& path, int cause) {
    return "Could not open file " + quoted(path) + ", open error " + std::to_string(cause);
}

std::string createErrorText(const std::string& path, int cause) {
    // Differs from openErrorText only in its verb; the cause is printed as a plain decimal number.
    return "Could not create file " + quoted(path) + ", open error " + std::to_string(cause);
}

std::string tempOpenErrorText(int cause) {
    return "Could not open temporary file.\nOpen error " + std::to_string(cause);
}

std::string tooLargeText(const std::string& path) {
    // The limit is only stated in the text; nothing here compares a size.
    return "Size of file " + quoted(path) + " too large ( > 2Gb). Encryption/decryption is impossible.";
}

std::string readErrorText(const std::string& path, int cause) {
    return "Could not read file " + quoted(path) + ", read error " + std::to_string(cause) +
           ".\nNothing was changed.";
}

std::string sourceShrankText(const std::string& path) {
    return "Could not read file " + quoted(path) +
           ", it became shorter while it was read.\nNothing was changed.";
}

// Singular or plural is chosen by others == 1, and the content the other names keep by the
// direction. With others 1 and encrypting the text reads "... has 1 other name (hard link), which
// will keep the unencrypted content.", while others 0 still takes the plural.
std::string otherNamesText(const std::string& path, std::int64_t others, bool encrypting) {
    return "The file " + quoted(path) + " has " + std::to_string(others) +
           (others == 1 ? " other name (hard link), which" : " other names (hard links), which") +
           (encrypting ? " will keep the unencrypted content." : " will keep the encrypted content.");
}

std::string targetChangedText(const std::string& path) {
    return "The file " + quoted(path) +
           " was replaced or created by someone else while the job ran, so the result was not put there.\n"
           "Nothing was changed.";
}

std::string tempWriteErrorText(const std::string& targetPath, const std::string& tempFolder, int cause) {
    return "Could not write the temporary file for " + quoted(targetPath) + " in " + quoted(tempFolder) +
           ", write error " + std::to_string(cause) + ".\nNothing was changed.";
}

std::string outOfResourcesText() {
    return "The job could not go on: the system is out of memory or threads.\nNothing was changed.";
}

std::string threadErrorText(int cause) {
    return "Could not start the job, thread error " + std::to_string(cause) + ".\nNothing was changed.";
}

void reportError(const std::string& text) { ShowMessage(kCaptionError, "", text, kIconExclamation); }


void reportWarning(const std::string& text) { ShowMessage(kCaptionWarning, "", text, kIconExclamation); }

// The caption is the program's name from platform/product_name.h, not a fixed word as for errors
// and warnings.
void reportSuccess(const std::string& text) { ShowMessage(kProductName, "", text, kIconInformation); }

}  // namespace svk
