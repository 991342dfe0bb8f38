#pragma once
// The desktop program's answer to PasswordPrompt: the password entry dialog "Enter password".
#include "page_services/password_prompt.h"

namespace svk {

class AppSettings;

class PasswordDialogPrompt : public PasswordPrompt {
public:
    explicit PasswordDialogPrompt(AppSettings& settings) : settings_(settings) {}
    bool askPassword(QWidget* owner, const PasswordRequest& request, PasswordAnswer& answer) override;

private:
    AppSettings& settings_;
};

}  // namespace svk
