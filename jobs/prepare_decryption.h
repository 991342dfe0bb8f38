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

inline constexpr char kDecryptUncheckedInPlaceQuestion[] =
    "This file carries no password check: with a wrong password it would be replaced by unreadable "
    "data. Decrypt it in place anyway?";
inline constexpr char kFillerMismatchQuestion[] =
    "The password seems to be wrong: the file does not decrypt as expected. Decrypt it anyway?";

// Nothing is reported here; the front end says what each result means.
enum class DecryptionSetup {
    Ready,           // bodyStart, padCount, passes and checkFiller are in `job`, key material and
                     // vector in `cipher`
    EmptyHeader,     // the file is empty or starts with a zero byte
    NotEncrypted,    // no header of ours: "File couldn't be decrypted as it wasn't encrypted."
    NoPassword,      // the password source gave none (a cancelled dialog)
    WrongPassword,   // the check value refused it: "Wrong password. Please try again."
    Declined,        // the front end said no to decrypting an unchecked file in place
};

// Gives the password for the parsed header (whether it carries a check value decides whether a
// confirmation is wanted), or nullopt when the user gave up.
using DecryptionPassword = std::function<std::optional<std::string>(const EncryptedHeader& header)>;

// What prepareDecryption asks of its front end.
struct DecryptionAnswers {
    DecryptionPassword password;
    // Asked before the password when nothing could tell a wrong password (no check value and no
    // filler: a file from elsewhere) and the job would replace the source by its decryption. The
    // page asks kDecryptUncheckedInPlaceQuestion, the command-line companion wants --force. Null
    // means no.
    std::function<bool()> decryptUncheckedInPlace;
    // False once the user chose to decrypt a file whose filler did not decrypt as expected
    // (JobOutcome::FillerMismatch): the job then places whatever comes out.
    bool checkFiller = true;
};

// After a successful PrecheckFileJob: the header read and parsed, the question about an unchecked
// file in place, the password, OpenEncryptedHeader (the password is wiped), then bodyStart,
// padCount and passes of the header into `job`, and checkFiller when the header has no check
// value. On any result but Ready the caller lets the job go, which closes its files.
DecryptionSetup prepareDecryption(FileJob& job, CCipher& cipher, const DecryptionAnswers& answers);
// The same with the password alone: an unchecked file is not decrypted in place.
DecryptionSetup prepareDecryption(FileJob& job, CCipher& cipher, const DecryptionPassword& password);

}  // namespace svk
