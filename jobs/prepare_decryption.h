#pragma once
// What happens between the pre-check and the decryption job of the compatible format, wherever a
// file is decrypted: the header read from the source and parsed, the questions asked with the
// header in hand, the header opened with the password, the job's parameters filled.
#include <functional>
#include <optional>
#include <string>

#include "cipher/ccipher.h"
#include "cipher/encrypted_text.h"
#include "jobs/file_job.h"

namespace svk {

// Nothing is reported here; the front end says what each result means.
enum class DecryptionSetup {
    Ready,           // bodyStart, padCount, passes and checkFiller are in `job`, key material and
                     // vector in `cipher`
    EmptyHeader,     // the file is empty or starts with a zero byte
    NotEncrypted,    // no header of ours: "File couldn't be decrypted as it wasn't encrypted."
    NoPassword,      // the password source gave none (a cancelled dialog)
    WrongPassword,   // the check value refused it: "Wrong password. Please try again."
    Declined,        // the front end said no to decrypting an unchecked file into a new file
    BesideRefused,   // the new file for an unchecked result could not be made: `check` says why
};

// Gives the password for the parsed header (whether it carries a check value decides whether a
// confirmation is wanted), or nullopt when the user gave up.
using DecryptionPassword = std::function<std::optional<std::string>(const EncryptedHeader& header)>;

// What prepareDecryption asks of its front end.
struct DecryptionAnswers {
    DecryptionPassword password;
    // Asked before the password when nothing can tell a wrong password (no check value and fewer
    // than kCheckedFillerBytes of filler: a file from elsewhere) and the job would replace a file
    // (its source or an existing target): the result would go to the new file named instead
    // (uncheckedQuestionText). The page asks, the command-line companion wants --force. Null
    // means no.
    std::function<bool(const std::string& newPath)> decryptUncheckedBeside;
    // False once the user chose to decrypt a file whose filler did not decrypt as expected
    // (JobOutcome::FillerMismatch): the job then writes whatever comes out, and so, when it would
    // replace a file, to a new file beside the source, without asking again.
    bool checkFiller = true;
    // Receives why the new file could not be made (BesideRefused). May be null.
    FileCheck* check = nullptr;
};

// After a successful PrecheckFileJob: the header read and parsed, the question about an unchecked
// file, the password, OpenEncryptedHeader (the password is wiped), then bodyStart, padCount and
// passes of the header into `job`, and checkFiller when the header has no check value but enough
// filler. A result that nothing checks never replaces a file: the job is pointed at a new file
// beside the source (FileJob::retargetToNewFile). On any result but Ready the caller lets the job
// go, which closes its files.
DecryptionSetup prepareDecryption(FileJob& job, CCipher& cipher, const DecryptionAnswers& answers);
// The same with the password alone: an unchecked file is not decrypted over a file.
DecryptionSetup prepareDecryption(FileJob& job, CCipher& cipher, const DecryptionPassword& password);

}  // namespace svk
