#pragma once
// Dialog 107: the Settings page.
#include "resources/dialog_template.h"

namespace svk::ui {

namespace settings_page {
inline constexpr int kDialogId = 107;
inline constexpr int kStartWithSystemCheck = 694;
inline constexpr int kInvisibleModeCheck = 703;
inline constexpr int kDefaultPasswordCheck = 704;
inline constexpr int kProtectCheck = 697;
inline constexpr int kProtectPasswordBox = 698;
inline constexpr int kProtectConfirmBox = 699;
inline constexpr int kUnlockNote = 1084;
inline constexpr int kUnlockButton = 1082;
inline constexpr int kEncryptStoreCheck = 681;
inline constexpr int kStorePasswordBox = 701;
inline constexpr int kStoreConfirmBox = 702;
inline constexpr int kPasswordCheckCheck = 692;
// The note that says why the password check stays off (not a control of the Windows dialog).
inline constexpr int kPasswordCheckNote = 705;
inline constexpr int kConfirmOnDecryptCheck = 696;
inline constexpr int kPassesBox = 1156;
inline constexpr int kPassesSpin = 1157;
inline constexpr int kHotKeyEncryptReplace = 160;
inline constexpr int kHotKeyDecryptReplace = 161;
inline constexpr int kHotKeyEncryptCopy = 162;
inline constexpr int kHotKeyDecryptCopy = 163;
inline constexpr int kApplyButton = 683;
inline constexpr int kResetButton = 695;
inline constexpr int kHiddenOkButton = 1;
inline constexpr int kHiddenCancelButton = 2;
}  // namespace settings_page

}  // namespace svk::ui
