#pragma once
// The encryption of a text in the format the front end chose, for every front end: the checks,
// the password (with its passes), the key (in a cipher of its own, cleared at the end), the
// encrypted text. The front end maps the returned status onto its own messages.
#include <string>
#include <string_view>

#include "operations/password_question.h"
#include "operations/text_status.h"
#include "store/encryption_format.h"

namespace svk {

class AppSettings;

struct TextEncryptionSteps {
    // The default encryption password with the default passes; null: none (the command line).
    const AppSettings* settings = nullptr;
    EncryptionFormat format = EncryptionFormat::Compatible;
    // The preset of the dialog's "Encrypt with password check confirmation".
    bool checkFlag = false;
    // Fills the password and, for the compatible format, the passes (1 to 10).
    PasswordCallback askPassword;
    // How the modern key derivation and cipher run; empty: on the calling thread.
    WorkRunner runKeyWork;
};

struct TextEncryption {
    TextOutcome outcome;
    // Ok: the encrypted text (the modern armor ends in a line break, the compatible text does not).
    std::string encrypted;
    // The check flag as the password was given (the preset when none was).
    bool checkFlag = false;
};

// Nothing written carries a check value (in the compatible format it is the key material itself),
// whatever the flag says; the modern format has neither passes nor check value.
TextEncryption encryptText(std::string_view plain, const TextEncryptionSteps& steps);

}  // namespace svk
