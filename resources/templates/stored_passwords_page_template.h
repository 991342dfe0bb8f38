#pragma once
// Dialog 99: the Stored Passwords page (the list fills the group box; the page moves the list,
// the group box and the three buttons itself when it is resized).
#include "resources/dialog_template.h"

namespace svk::ui {

namespace stored_passwords_page {
inline constexpr int kDialogId = 99;
inline constexpr int kGroupBox = 14;
inline constexpr int kShowPasswordsCheck = 1069;
inline constexpr int kList = 1093;
inline constexpr int kAddButton = 1087;
inline constexpr int kModifyButton = 1089;
inline constexpr int kDeleteButton = 1091;
// Shown in the list's place while the stored passwords are locked (not a control of the Windows
// dialog).
inline constexpr int kLockedNote = 1095;
}  // namespace stored_passwords_page

inline constexpr char kStoredPasswordsLockedNote[] =
    "The stored passwords are locked.\n\nPress \"Unlock\" on the toolbar and enter their password to "
    "see and change them.";

}  // namespace svk::ui
