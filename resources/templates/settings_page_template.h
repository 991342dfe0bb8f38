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
// The format of new encryptions (not controls of the Windows dialog): two radio buttons, each with
// a line saying what it means.
inline constexpr int kFormatGroup = 706;
inline constexpr int kFormatCompatibleRadio = 707;
inline constexpr int kFormatCompatibleNote = 708;
inline constexpr int kFormatModernRadio = 709;
inline constexpr int kFormatModernNote = 710;
// The label and the frame of the passes, greyed while the modern format is chosen (they have no
// number in the Windows dialog).
inline constexpr int kPassesGroup = 711;
inline constexpr int kPassesLabel = 712;
// The label of the first start-up password box.
inline constexpr int kProtectPasswordLabel = 713;
// Under the passes: what the hot keys can do in this kind of desktop session (not a control of the
// Windows dialog). Where the desktop owns the keys, the four keys it gave take the place of the
// hot-key fields.
inline constexpr int kHotKeySessionNote = 714;
inline constexpr int kDesktopTriggerEncryptReplace = 715;
inline constexpr int kDesktopTriggerEncryptCopy = 716;
inline constexpr int kDesktopTriggerDecryptReplace = 717;
inline constexpr int kDesktopTriggerDecryptCopy = 718;
// How long a secret put on the clipboard stays there (not controls of the Windows dialog).
inline constexpr int kClipboardClearLabel = 719;
inline constexpr int kClipboardClearBox = 720;
inline constexpr int kClipboardClearUnit = 721;
// In the place of the unlock note and its button while the store is open: the stored passwords'
// variant differs from the chosen format (not controls of the Windows dialog).
inline constexpr int kStoreFormatNote = 722;
inline constexpr int kStoreFormatSwitchButton = 723;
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

// The two formats of new encryptions: the radio buttons' texts, the line under each, and the full
// meaning for their tooltips.
inline constexpr char kFormatCompatibleLabel[] = "Compatible";
inline constexpr char kFormatModernLabel[] = "Modern";
inline constexpr char kFormatCompatibleLine[] = "readable by other installations";
inline constexpr char kFormatModernLine[] = "stronger, detects any change; read by this program only";
inline constexpr char kFormatCompatibleMeaning[] =
    "Readable by other installations of this format. A wrong password is detected in what this "
    "program writes; a change is not.";
inline constexpr char kFormatModernMeaning[] =
    "Stronger protection (Argon2id and AES-256-GCM): detects a wrong password and any change. Read "
    "only by this version of the program and later ones. Passes and the password check do not apply.";

}  // namespace svk::ui
