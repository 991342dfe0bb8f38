#pragma once
// How the Encryption and the Decryption page ask for the password of one operation. The desktop
// program answers with the password entry dialog; tests answer from a script.
#include <string>

class QWidget;

namespace svk {

enum class PasswordMode {
    Decryption = 0,
    Encryption = 1,
};

struct PasswordRequest {
    PasswordMode mode = PasswordMode::Encryption;
    // Decryption: the password must be typed twice (the data carry no check value and the user
    // asked for a confirmation). Not used when encrypting.
    bool confirm = false;
    // Encryption: the preset of "Encrypt with password check confirmation".
    bool checkFlag = false;
    // Encryption in the modern format: it has no passes and no check flag (the dialog shows them
    // disabled), and a wrong password is detected on decryption, so nothing is asked twice.
    bool modernFormat = false;
};

struct PasswordAnswer {
    // The password without surrounding blanks; the caller wipes it after use.
    std::string password;
    // Encryption: the check flag as the user left it.
    bool checkFlag = false;
};

class PasswordPrompt {
public:
    virtual ~PasswordPrompt() = default;
    // Modal. True with `answer` filled when the user confirmed a password; when encrypting,
    // passesForOperation of the settings then holds the chosen number of passes. False when the
    // user gave up (or another password dialog is open): the caller stops without a message.
    virtual bool askPassword(QWidget* owner, const PasswordRequest& request, PasswordAnswer& answer) = 0;
};

}  // namespace svk
