#pragma once
// Dialog 140: "Enter password", the start-up password (and the stored-passwords password).
#include "resources/dialog_template.h"

namespace svk::ui {

namespace check_password {
inline constexpr int kDialogId = 140;
inline constexpr int kPasswordBox = 1055;
inline constexpr int kOkButton = 1;
}  // namespace check_password

}  // namespace svk::ui
