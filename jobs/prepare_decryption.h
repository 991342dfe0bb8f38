#pragma once
// What happens between the pre-check and the decryption job, wherever a file is decrypted: the
// header read from the source and parsed, the password asked with the header in hand, the header
// opened with it, the job's fields filled.
#include <functional>
#include <optional>
#include <string>

#include "cipher/ccipher.h"
#include "cipher/encrypted_text.h"
#include "jobs/file_job.h"

namespace svk {

enum class DecryptionSetup {
    Ready,           // bodyStart, padCount and passes are in `job`, key material and vector in `cipher`
    EmptyHeader,     // the file is empty or starts with a zero byte; nothing reported
    NotEncrypted,    // reported: "File couldn't be decrypted as it wasn't encrypted."
    NoPassword,      // the password source gave none (a cancelled dialog); nothing reported
    WrongPassword,   // reported: "Wrong password. Please try again."
};

// Gives the password for the parsed header (whether it carries a check value decides whether a
// confirmation is wanted), or nullopt when the user gave up.
using DecryptionPassword = std::function<std::optional<std::string>(const EncryptedHeader& header)>;

// After a successful PrecheckFileJob: ReadFileHeader, ParseEncryptedFileHeader, the password,
// OpenEncryptedHeader (the password is wiped), then bodyStart, padCount and passes of the header
// into `job`. Every result but Ready closes sourceFile again.
DecryptionSetup prepareDecryption(FileJob& job, CCipher& cipher, const DecryptionPassword& password);

}  // namespace svk
