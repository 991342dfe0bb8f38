/*
 * Control ids that the Password Generator page template and the code handling that page share.
 */
#pragma once
// Dialog 100: the Password Generator page.
#include "resources/dialog_template.h"

namespace svk::ui {

namespace password_generator_page {
inline constexpr int kDialogId = 100;
inline constexpr int kLengthBox = 1080;
inline constexpr int kLengthSpin = 1086;
inline constexpr int kLettersCheck = 1081;
inline constexpr int kCapitalsCheck = 1083;
inline constexpr int kDigitsCheck = 1085;
inline constexpr int kPasswordBox = 1079;
// Id 1 is what a dialog reports for Enter when it has no default button, and this page's template
// declares none.
inline constexpr int kGenerateButton = 1;
inline constexpr int kCopyButton = 3;
inline constexpr int kGenerateAndCopyButton = 10;
}  // namespace password_generator_page

}  // namespace svk::ui
