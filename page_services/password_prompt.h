#pragma once
// How the Encryption and the Decryption page ask for the password of one operation. The desktop
// program answers with the password entry dialog; tests answer from a script.
#include <string>

#include "operations/password_question.h"

class QWidget;

namespace svk {

class PasswordPrompt {
public:
    virtual ~PasswordPrompt() = default;
    // Modal. True with `answer` filled when the user confirmed a password (encrypting: with the
    // chosen number of passes). False when the user gave up (or another password dialog is open):
    // the caller stops without a message.
    virtual bool askPassword(QWidget* owner, const PasswordRequest& request, PasswordAnswer& answer) = 0;
};

}  // namespace svk
