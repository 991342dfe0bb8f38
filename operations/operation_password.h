#pragma once
// The password of one encryption or decryption, taken in one place for every front end: the
// default password when one applies, else the answer of the front end's callback (the password
// entry dialog in the program).
#include <string>

#include "operations/password_question.h"

namespace svk {

class AppSettings;

// The default password of a direction: empty unless the settings use default passwords, the
// stored passwords are unlocked and an entry is marked for that direction.
std::string defaultPasswordFor(const AppSettings& settings, PasswordMode mode);

// True with `answer` filled: the default password when one applies (encrypting: with the default
// passes, the check flag as requested), else the password the callback was given. False: the user
// gave up; the caller stops without a message.
bool takeOperationPassword(const AppSettings& settings, const PasswordCallback& ask, const PasswordRequest& request,
                           PasswordAnswer& answer);

}  // namespace svk
