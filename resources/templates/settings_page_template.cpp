#include "resources/templates/settings_page_template.h"

#include <vector>

#include "resources/templates/password_entry_template.h"

namespace svk::ui {

namespace templates {

void add_settings_page_template(std::vector<DialogTemplate>& out) {
    using enum ControlKind;
    namespace ids = settings_page;
    // The controls keep within 285 x 286 units, so the whole page shows at its minimum size
    // (500 x 470 pixels) also with fonts wider than the one the units were drawn for.
    out.push_back(DialogTemplate{
        ids::kDialogId, "", 400, 289, "MS Shell Dlg", 8,
        {
            {ids::kStartWithSystemCheck, CheckBox, "Start at login", 7, 5, 200, 10, kFlagTabStop},
            {ids::kInvisibleModeCheck, CheckBox, "Run in invisible mode", 7, 17, 200, 10, kFlagTabStop},
            {ids::kDefaultPasswordCheck, CheckBox,
             "Use default password for quick encryption/decryption", 7, 29, 260, 10, kFlagTabStop},
            {ids::kProtectCheck, CheckBox, "Protect with password", 7, 44, 200, 10, kFlagTabStop},
            {ids::kProtectPasswordBox, PasswordEdit, "", 17, 56, 90, 12, kFlagTabStop},
            {ids::kProtectPasswordLabel, Static, "(start-up password)", 112, 58, 80, 8},
            {kNoId, Static, "(re-enter password)", 112, 72, 80, 8},
            {ids::kProtectConfirmBox, PasswordEdit, "", 17, 70, 90, 12, kFlagTabStop},
            {ids::kUnlockNote, Static,
             "To change or disable password you need to unlock Stored Passwords", 17, 87, 190, 16,
             kFlagDisabled},
            {ids::kUnlockButton, PushButton, "Unlock", 215, 88, 55, 14, kFlagDisabled | kFlagTabStop},
            {ids::kStoreFormatNote, Static, "", 17, 87, 190, 16, kFlagHidden},
            {ids::kStoreFormatSwitchButton, PushButton, "Switch", 215, 88, 55, 14, kFlagHidden | kFlagTabStop},
            {ids::kEncryptStoreCheck, CheckBox,
             "Encrypt Stored Passwords (AES/Rijndael 256-bit key encryption)", 7, 107, 270, 10,
             kFlagTabStop},
            {kNoId, Static, "password", 17, 122, 40, 8},
            {ids::kStorePasswordBox, PasswordEdit, "", 60, 120, 70, 12, kFlagDisabled | kFlagTabStop},
            {kNoId, Static, "confirmation", 137, 122, 45, 8},
            {ids::kStoreConfirmBox, PasswordEdit, "", 185, 120, 70, 12, kFlagDisabled | kFlagTabStop},
            // Always off: in this format the check value would be the key itself (the note says so).
            {ids::kPasswordCheckCheck, CheckBox, "Encrypt with password check confirmation", 7, 138,
             170, 10, kFlagDisabled | kFlagTabStop},
            // The note takes two short lines beside the box, over the right half of the line below.
            {ids::kPasswordCheckNote, Static, kPasswordCheckOffNote, 180, 137, 105, 17},
            {ids::kConfirmOnDecryptCheck, CheckBox, "Confirm password while decryption", 7, 150, 170,
             10, kFlagTabStop},
            // The format of new encryptions, one line each on what it means (in full in the
            // tooltips). The sections below moved down to make room; "Apply" and "Reset" sit
            // under the passes, level with the bottom of the hot keys.
            {ids::kFormatGroup, GroupBox, "Format of new encryptions", 7, 162, 278, 36},
            {ids::kFormatCompatibleRadio, RadioButton, kFormatCompatibleLabel, 11, 173, 52, 10,
             kFlagGroup | kFlagTabStop},
            {ids::kFormatCompatibleNote, Static, kFormatCompatibleLine, 68, 174, 215, 8},
            {ids::kFormatModernRadio, RadioButton, kFormatModernLabel, 11, 185, 52, 10},
            {ids::kFormatModernNote, Static, kFormatModernLine, 68, 186, 215, 8},
            {ids::kPassesGroup, GroupBox, "Multiple encryption", 7, 200, 105, 28},
            {ids::kPassesLabel, Static, "Number of passes", 11, 213, 62, 8},
            {ids::kPassesBox, NumberEdit, "", 74, 211, 25, 12, kFlagTabStop},
            {ids::kPassesSpin, SpinButton, "", 99, 211, 10, 12},
            {kNoId, GroupBox, "Hot Keys", 117, 200, 163, 70},
            {kNoId, Static, "Encrypt and Replace", 123, 214, 74, 8},
            {ids::kHotKeyEncryptReplace, HotKey, "", 200, 212, 74, 12, kFlagTabStop},
            {kNoId, Static, "Encrypt and Copy", 123, 228, 74, 8},
            {ids::kHotKeyEncryptCopy, HotKey, "", 200, 226, 74, 12, kFlagTabStop},
            {kNoId, Static, "Decrypt and Replace", 123, 242, 74, 8},
            {ids::kHotKeyDecryptReplace, HotKey, "", 200, 240, 74, 12, kFlagTabStop},
            {kNoId, Static, "Decrypt and Copy", 123, 256, 74, 8},
            {ids::kHotKeyDecryptCopy, HotKey, "", 200, 254, 74, 12, kFlagTabStop},
            // Shown in place of the four fields where the desktop owns the keys.
            {ids::kDesktopTriggerEncryptReplace, Static, "", 200, 214, 78, 8, kFlagHidden},
            {ids::kDesktopTriggerEncryptCopy, Static, "", 200, 228, 78, 8, kFlagHidden},
            {ids::kDesktopTriggerDecryptReplace, Static, "", 200, 242, 78, 8, kFlagHidden},
            {ids::kDesktopTriggerDecryptCopy, Static, "", 200, 256, 78, 8, kFlagHidden},
            {ids::kHotKeySessionNote, Static, "", 7, 230, 105, 24},
            {ids::kClipboardClearLabel, Static, "Clear a copied password or decrypted text after", 7, 276, 180, 8},
            {ids::kClipboardClearBox, NumberEdit, "", 190, 274, 25, 12, kFlagTabStop},
            {ids::kClipboardClearUnit, Static, "seconds (0: never)", 218, 276, 67, 8},
            {ids::kApplyButton, PushButton, "Apply", 7, 256, 50, 14, kFlagDisabled | kFlagTabStop},
            {ids::kResetButton, PushButton, "Reset", 62, 256, 50, 14, kFlagDisabled | kFlagTabStop},
            // The page never closes itself: Enter and Escape land on these and do nothing.
            {ids::kHiddenOkButton, PushButton, "OK", 0, 0, 1, 1, kFlagHidden | kFlagDisabled},
            {ids::kHiddenCancelButton, PushButton, "CANCEL", 0, 0, 1, 1, kFlagHidden | kFlagDisabled},
        }});
}

}  // namespace templates

}  // namespace svk::ui
