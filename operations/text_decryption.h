#pragma once
// The decryption of a text, in whichever format its data tell, for every front end: the checks,
// the password, the key (in a cipher of its own, cleared at the end), the plain text. The front
// end maps the returned status onto its own messages.
#include <string>

#include "operations/password_question.h"
#include "operations/text_status.h"

namespace svk {

class AppSettings;

struct TextDecryptionSteps {
    // The default decryption password and whether a text without check value asks the password
    // twice (confirmOnDecrypt); null: neither (the command line reads its password as given).
    const AppSettings* settings = nullptr;
    PasswordCallback askPassword;
    // A modern header asks for far more memory or passes than the writer uses; empty: refused.
    KeyCostAnswer acceptKeyCost;
    // How the modern key derivation and cipher run; empty: on the calling thread.
    WorkRunner runKeyWork;
};

struct TextDecryption {
    TextOutcome outcome;
    // Ok: the plain bytes; the caller wipes them when done.
    std::string plain;
};

// `text` is normalised in place when it is in the compatible format (a wrapped text still
// decrypts; the page shows it normalised). A modern text stays as it was: normalising would
// squeeze the blanks out of its BEGIN and END lines. The password is asked only after the data
// proved to be an encrypted text: once for the modern format (a wrong one is detected), twice
// for a compatible text without check value when confirmOnDecrypt is set.
TextDecryption decryptText(std::string& text, const TextDecryptionSteps& steps);

// Makes every line break of `text` CR LF, as the pages' boxes hold a pasted text: the normalising
// removes CR LF pairs only, so a text wrapped with bare LF (by `fold`, or a mail program on Linux)
// reads the same wherever it is decrypted.
void useCrLfLineBreaks(std::string& text);

}  // namespace svk
