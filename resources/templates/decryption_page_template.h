#pragma once
// Dialog 98: the Decryption page, the mirror image of the Encryption page (same places, its own
// ids). The File-mode set starts hidden so that the page opens in Text mode.
#include "resources/dialog_template.h"

namespace svk::ui {

namespace decryption_page {
inline constexpr int kDialogId = 98;
inline constexpr int kTextRadio = 1098;
inline constexpr int kFileRadio = 1100;
inline constexpr int kInputTextLabel = 1106;
inline constexpr int kSourceFileLabel = 1121;
inline constexpr int kInputTextBox = 1102;
inline constexpr int kSourcePathBox = 1116;
inline constexpr int kSourceBrowseButton = 1118;
inline constexpr int kResultTextLabel = 1110;
inline constexpr int kTargetFileLabel = 1133;
inline constexpr int kResultTextBox = 1104;
inline constexpr int kTargetPathBox = 1128;
inline constexpr int kTargetBrowseButton = 1132;
inline constexpr int kJobNote = 1136;
inline constexpr int kClearFieldsButton = 1109;
inline constexpr int kCopyButton = 1068;
inline constexpr int kDecryptAndCopyButton = 1066;
inline constexpr int kDecryptButton = 1115;
}  // namespace decryption_page

}  // namespace svk::ui
