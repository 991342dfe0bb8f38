/*
 * Appends the per-job password dialog to the template list. Radio buttons choose between a stored
 * entry (combo box) and manual entry (password box plus confirmation). The labels "Password for
 * encryption" and "Password for decryption" share one place, and the decryption label starts
 * hidden. A check box for the password check has its note beneath it, and a passes box with a spin
 * button sits in its own group.
 */
#include "resources/templates/password_entry_template.h"

#include <vector>

namespace svk::ui {

namespace templates {

void add_password_entry_template(std::vector<DialogTemplate>& out) {
    using enum ControlKind;
    namespace ids = password_entry;
    // The passes spin button sits at x 158, right at the end of the passes box (128 + 30). The Ok
    // button, at y 150 and 14 high, ends at 164, inside the dialog's 169. The label column is 108
    // wide and the field column starts at 122.
    out.push_back(DialogTemplate{
        ids::kDialogId, "Enter password", 260, 169, "MS Shell Dlg", 8,
        {
            {ids::kFromStoredRadio, RadioButton, "Select from the stored passwords", 10, 8, 160, 10,
             kFlagGroup | kFlagTabStop},
            {ids::kManualRadio, RadioButton, "Enter manually", 10, 21, 160, 10},
            {ids::kStoredLabel, Static, "Use password associated with", 10, 39, 108, 8},
            {ids::kStoredCombo, ComboBox, "", 122, 37, 128, 12, kFlagTabStop},
            {ids::kEncryptionPasswordLabel, Static, "Password for encryption:", 10, 57, 108, 8},
            {ids::kDecryptionPasswordLabel, Static, "Password for decryption:", 10, 57, 108, 8,
             kFlagHidden},
            {ids::kPasswordBox, PasswordEdit, "", 122, 55, 128, 12, kFlagTabStop},
            {ids::kConfirmLabel, Static, "Confirmation:", 10, 73, 108, 8},
            {ids::kConfirmBox, PasswordEdit, "", 122, 71, 128, 12, kFlagTabStop},
            {ids::kPasswordCheckCheck, CheckBox, "Encrypt with password check confirmation", 10, 90,
             240, 10, kFlagTabStop},
            // The note under the check box takes a line: what follows is 10 units lower.
            {ids::kPasswordCheckNote, Static, kPasswordCheckOffNote, 22, 101, 228, 8},
            {ids::kPassesGroup, GroupBox, "Multiple encryption", 7, 114, 246, 30},
            {ids::kPassesLabel, Static, "Number of passes for encryption", 15, 128, 110, 8},
            {ids::kPassesBox, NumberEdit, "", 128, 126, 30, 12, kFlagTabStop},
            {ids::kPassesSpin, SpinButton, "", 158, 126, 10, 12},
            {ids::kOkButton, DefPushButton, "Ok", 105, 150, 50, 14, kFlagTabStop},
        }});
}

}  // namespace templates

}  // namespace svk::ui
