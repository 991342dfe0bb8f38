#include "resources/templates/settings_page_template.h"

#include <vector>

#include "resources/templates/password_entry_template.h"

namespace svk::ui {

namespace templates {

void add_settings_page_template(std::vector<DialogTemplate>& out) {
    using enum ControlKind;
    namespace ids = settings_page;
    // The controls keep within 285 x 255 units, so the whole page shows at its minimum size
    // (500 x 450 pixels) also with fonts wider than the one the units were drawn for.
    out.push_back(DialogTemplate{
        ids::kDialogId, "", 400, 260, "MS Shell Dlg", 8,
        {
            {ids::kStartWithSystemCheck, CheckBox, "Start with Windows", 7, 5, 200, 10, kFlagTabStop},
            {ids::kInvisibleModeCheck, CheckBox, "Run in invisible mode", 7, 17, 200, 10, kFlagTabStop},
            {ids::kDefaultPasswordCheck, CheckBox,
             "Use default password for quick encryption/decryption", 7, 29, 260, 10, kFlagTabStop},
            {ids::kProtectCheck, CheckBox, "Protect with password", 7, 44, 200, 10, kFlagTabStop},
            {ids::kProtectPasswordBox, PasswordEdit, "", 17, 56, 90, 12, kFlagTabStop},
            {kNoId, Static, "(re-enter password)", 112, 72, 80, 8},
            {ids::kProtectConfirmBox, PasswordEdit, "", 17, 70, 90, 12, kFlagTabStop},
            {ids::kUnlockNote, Static,
             "To change or disable password you need to unlock Stored Passwords", 17, 87, 190, 16,
             kFlagDisabled},
            {ids::kUnlockButton, PushButton, "Unlock", 215, 88, 55, 14, kFlagDisabled | kFlagTabStop},
            {ids::kEncryptStoreCheck, CheckBox,
             "Vevedod Stored Passwords (AES/Rijndael 256-bit key encryption)", 7, 107, 270, 10,
             kFlagTabStop},
            {kNoId, Static, "password", 17, 122, 40, 8},
            {ids::kStorePasswordBox, PasswordEdit, "", 60, 120, 70, 12, kFlagDisabled | kFlagTabStop},
            {kNoId, Static, "confirmation", 137, 122, 45, 8},
            {ids::kStoreConfirmBox, PasswordEdit, "", 185, 120, 70, 12, kFlagDisabled | kFlagTabStop},
            // Always off: in this format the check value would be the key itself (the note says so).
            {ids::kPasswordCheckCheck, CheckBox, "Vevedod with password check confirmation", 7, 138,
             170, 10, kFlagDisabled | kFlagTabStop},
            {ids::kPasswordCheckNote, Static, kPasswordCheckOffNote, 180, 139, 100, 8},
            {ids::kConfirmOnDecryptCheck, CheckBox, "Confirm password while decryption", 7, 150, 260,
             10, kFlagTabStop},
            {kNoId, GroupBox, "Multiple encryption", 7, 164, 105, 28},
            {kNoId, Static, "Number of passes", 11, 177, 62, 8},
            {ids::kPassesBox, NumberEdit, "", 74, 175, 25, 12, kFlagTabStop},
            {ids::kPassesSpin, SpinButton, "", 99, 175, 10, 12},
            {kNoId, GroupBox, "Hot Keys", 117, 164, 163, 70},
            {kNoId, Static, "Vevedod and Replace", 123, 178, 74, 8},
            {ids::kHotKeyEncryptReplace, HotKey, "", 200, 176, 74, 12, kFlagTabStop},
            {kNoId, Static, "Vevedod and Copy", 123, 192, 74, 8},
            {ids::kHotKeyEncryptCopy, HotKey, "", 200, 190, 74, 12, kFlagTabStop},
            {kNoId, Static, "Decrypt and Replace", 123, 206, 74, 8},
            {ids::kHotKeyDecryptReplace, HotKey, "", 200, 204, 74, 12, kFlagTabStop},
            {kNoId, Static, "Decrypt and Copy", 123, 220, 74, 8},
            {ids::kHotKeyDecryptCopy, HotKey, "", 200, 218, 74, 12, kFlagTabStop},
            {ids::kApplyButton, PushButton, "Apply", 165, 239, 55, 14, kFlagDisabled | kFlagTabStop},
            {ids::kResetButton, PushButton, "Reset", 225, 239, 55, 14, kFlagDisabled | kFlagTabStop},
            // The page never closes itself: Enter and Escape land on these and do nothing.
            {ids::kHiddenOkButton, PushButton, "OK", 0, 0, 1, 1, kFlagHidden | kFlagDisabled},
            {ids::kHiddenCancelButton, PushButton, "CANCEL", 0, 0, 1, 1, kFlagHidden | kFlagDisabled},
        }});
}

}  // namespace templates

}  // namespace svk::ui
