#pragma once
// Dialog 110: "Enter password", asked before one encryption or decryption.
#include "resources/dialog_template.h"

namespace svk::ui {

namespace password_entry {
inline constexpr int kDialogId = 110;
inline constexpr int kFromStoredRadio = 1163;
inline constexpr int kManualRadio = 1164;
inline constexpr int kStoredLabel = 1166;
inline constexpr int kStoredCombo = 1154;
inline constexpr int kEncryptionPasswordLabel = 1145;
inline constexpr int kDecryptionPasswordLabel = 1144;
inline constexpr int kPasswordBox = 1142;
inline constexpr int kConfirmLabel = 1146;
inline constexpr int kConfirmBox = 1143;
inline constexpr int kPasswordCheckCheck = 1155;
// The note that says why the password check stays off (not a control of the Windows dialog).
inline constexpr int kPasswordCheckNote = 1180;
inline constexpr int kPassesGroup = 1162;
inline constexpr int kPassesLabel = 1161;
inline constexpr int kPassesBox = 1158;
inline constexpr int kPassesSpin = 1159;
inline constexpr int kOkButton = 1;
}  // namespace password_entry

// Beside every password-check option (here and on the Settings page), with the reason in full as
// its tooltip: in this format the check value would be the key itself, and what this program
// writes tells a wrong password without one.
inline constexpr char kPasswordCheckOffNote[] = "(off: wrong passwords are detected without it)";
inline constexpr char kPasswordCheckOffReason[] =
    "Not needed: texts and files that this program writes detect a wrong password without it. In "
    "this format the check value would be the key itself, so anyone could read the text or file "
    "without the password; nothing is written with one. Texts and files that carry one still open.";

}  // namespace svk::ui
