#pragma once
// Dialog 140: "Enter password", the start-up password (and the stored-passwords password).
#include "resources/dialog_template.h"

namespace svk::ui {

namespace check_password {
inline constexpr int kDialogId = 140;
inline constexpr int kPasswordBox = 1055;
inline constexpr int kOkButton = 1;
// The line over the box that names the password asked for (not a control of the Windows dialog).
inline constexpr int kPromptLabel = 1056;
}  // namespace check_password

// What that line says for each purpose: the start-up password, the stored passwords' password.
inline constexpr char kStartupPasswordPrompt[] = "The start-up password, to show the program's window:";
inline constexpr char kStorePasswordPrompt[] = "The password of the stored passwords, to unlock them:";

}  // namespace svk::ui
