#pragma once
// Dialog 165: "Generate password", opened from the record dialog. "Cancel" is the default
// button, so Enter cancels.
#include "resources/dialog_template.h"

namespace svk::ui {

namespace password_generate {
inline constexpr int kDialogId = 165;
inline constexpr int kLettersCheck = 800;
inline constexpr int kDigitsCheck = 801;
inline constexpr int kLengthBox = 802;
inline constexpr int kLengthSpin = 803;
inline constexpr int kCapitalsCheck = 804;
inline constexpr int kOkButton = 1;
inline constexpr int kCancelButton = 2;
}  // namespace password_generate

}  // namespace svk::ui
