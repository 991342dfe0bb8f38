#pragma once
// Which format a file handed to decryption is in, told by its first bytes, before a password is
// asked: a modern header means the modern format, anything else goes to the compatible reader
// (prepareDecryption) as before.
#include <optional>
#include <string>

#include "jobs/file_job.h"

namespace svk {

enum class DecryptionFormat {
    Compatible,  // prepareDecryption's turn
    Modern,      // ask the password once (a wrong one is detected) and run CModernDecryptionThread
    Refused,     // a modern header with no whole chunk after it: changed or cut (the front end
                 // says so)
};

// After a successful PrecheckFileJob: reads the start of the open source.
DecryptionFormat detectDecryptionFormat(const FileJob& job);

// What the start of a file tells before anything else is asked about it (the page's questions
// about the target come after): Unknown when it cannot be read, or is empty or starts with a zero
// byte (the pre-check and the header reading say what follows).
enum class SourceLook { Encrypted, NotEncrypted, Unknown };
SourceLook lookAtDecryptionSource(const std::string& path);

// For a file in the modern format: what its header asks to derive the key, when that is far above
// what our writer uses (cipher/modern_key_cost.h); nullopt otherwise. The front end asks or
// refuses before a password is asked.
std::optional<std::string> modernFileKeyCostWarning(const FileJob& job);

}  // namespace svk
