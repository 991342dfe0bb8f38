#pragma once
// What an operation asks of whoever supplies the password (a dialog, the command line, a test),
// and the answer it gets. The question is asked through a callback, so an operation never knows
// which front end it runs under.
#include <functional>
#include <string>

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
    // The stored list's default password would be taken, but the list is locked: a front end
    // that can unlock it offers that before it asks.
    bool defaultLocked = false;
};

struct PasswordAnswer {
    // The password without surrounding blanks; the caller wipes it after use.
    std::string password;
    // Encryption: the check flag as the user left it.
    bool checkFlag = false;
    // Encryption in the compatible format: how many times to encrypt, 1 to 10.
    int passes = 1;
};

// True with the answer filled when a password was given; false when the user gave up (the
// operation then stops without a message).
using PasswordCallback = std::function<bool(const PasswordRequest&, PasswordAnswer&)>;

}  // namespace svk
