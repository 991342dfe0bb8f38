/*
 * Appends the Password Generator page to the template list. Its layout is that of the "Generate
 * password" dialog (length box and spin button, three check boxes), plus a plain edit box for the
 * result and three buttons: generate, copy, and both at once. No button is flagged as the default.
 */
#include "resources/templates/password_generator_page_template.h"

#include <vector>

namespace svk::ui {

namespace templates {

// The group box is 278 wide from x 5, ending at 283. The three 85-wide buttons at x 12, 100 and
// 188 end at 273, inside it. The page itself is 304 wide, but no control reaches past 285.
void add_password_generator_page_template(std::vector<DialogTemplate>& out) {
    using enum ControlKind;
    namespace ids = password_generator_page;
    // Kept within 285 units of width, so the page shows whole at its minimum width.
    out.push_back(DialogTemplate{
        ids::kDialogId, "", 304, 138, "MS Shell Dlg", 8,
        {
            {kNoId, GroupBox, "Password Generator settings", 5, 4, 278, 128},
            {kNoId, Static, "Password length", 15, 20, 62, 8},
            {ids::kLengthBox, NumberEdit, "", 80, 18, 30, 12, kFlagTabStop},
            {ids::kLengthSpin, SpinButton, "", 110, 18, 10, 12},
            {ids::kLettersCheck, CheckBox, "letters", 15, 36, 100, 10, kFlagTabStop},
            {ids::kCapitalsCheck, CheckBox, "capital letters", 15, 49, 100, 10, kFlagTabStop},
            {ids::kDigitsCheck, CheckBox, "digits", 15, 62, 100, 10, kFlagTabStop},
            {kNoId, Static, "Generated Password:", 15, 84, 72, 8},
            {ids::kPasswordBox, Edit, "", 90, 82, 185, 12, kFlagTabStop},
            {ids::kGenerateButton, PushButton, "Generate password", 12, 108, 85, 14, kFlagTabStop},
            {ids::kCopyButton, PushButton, "Copy password", 100, 108, 85, 14, kFlagTabStop},
            {ids::kGenerateAndCopyButton, PushButton, "Generate and copy", 188, 108, 85, 14,
             kFlagTabStop},
        }});
}

}  // namespace templates

}  // namespace svk::ui
