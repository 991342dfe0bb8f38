#pragma once
// Dialog 97: the Encryption page. Text-mode and File-mode controls share their places; the
// File-mode set starts hidden so that the page opens in Text mode.
#include "resources/dialog_template.h"

namespace svk::ui {

namespace encryption_page {
inline constexpr int kDialogId = 97;
inline constexpr int kTextRadio = 1090;
inline constexpr int kFileRadio = 1092;
inline constexpr int kInputTextLabel = 1096;
inline constexpr int kSourceFileLabel = 1117;
inline constexpr int kInputLengthLabel = 1119;
inline constexpr int kInputLengthBox = 1147;
inline constexpr int kAvailableLabel = 1125;
inline constexpr int kAvailableBox = 1149;
inline constexpr int kCharactersLabel = 1129;
inline constexpr int kInputTextBox = 1088;
inline constexpr int kSourcePathBox = 1099;
inline constexpr int kSourceBrowseButton = 1101;
inline constexpr int kResultTextLabel = 1097;
inline constexpr int kTargetFileLabel = 1120;
inline constexpr int kResultTextBox = 1059;
inline constexpr int kTargetPathBox = 1103;
inline constexpr int kTargetBrowseButton = 1105;
inline constexpr int kJobNote = 1126;
inline constexpr int kClearFieldsButton = 1107;
inline constexpr int kCopyButton = 1067;
inline constexpr int kEncryptAndCopyButton = 1064;
inline constexpr int kEncryptButton = 1094;
}  // namespace encryption_page

}  // namespace svk::ui
