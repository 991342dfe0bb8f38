#pragma once
// The password of one encryption or decryption, taken in one place for the Encryption and the
// Decryption page and the hot keys: the default password when one applies, else the prompt's
// (the password entry dialog in the program).
#include <string>

#include "pages/password_prompt.h"

class QWidget;

namespace svk {

class AppSettings;

// The default password of a direction: empty unless the settings use default passwords, the
// stored passwords are unlocked and an entry is marked for that direction.
std::string defaultPasswordFor(const AppSettings& settings, PasswordMode mode);

// True with `answer` filled: the default password when one applies (encrypting: the operation's
// passes become the default ones and the check flag stays as requested), else the password the
// prompt was given. False: the user gave up; the caller stops without a message.
bool takeOperationPassword(AppSettings& settings, PasswordPrompt& prompt, QWidget* owner,
                           const PasswordRequest& request, PasswordAnswer& answer);

}  // namespace svk
