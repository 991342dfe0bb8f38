/*
 * Appends the small "Generate password" dialog to the template list: a length number box with a
 * spin button and three character-class check boxes inside an "Options" group, then the Ok and
 * Cancel buttons. It uses MS Sans Serif 8 and measures 180 x 95.
 */
#include "resources/templates/password_generate_template.h"

#include <vector>

namespace svk::ui {

namespace templates {

void add_password_generate_template(std::vector<DialogTemplate>& out) {
    using enum ControlKind;
    namespace ids = password_generate;
    // The spin button starts at x 110, where the length box ends (80 + 30). Ok and Cancel take ids
    // 1 and 2, the dialog's standard IDOK and IDCANCEL.
    out.push_back(DialogTemplate{
        ids::kDialogId, "Generate password", 180, 95, "MS Sans Serif", 8,
        {
            {kNoId, GroupBox, "Options", 7, 5, 166, 64},
            {kNoId, Static, "Password length", 15, 19, 62, 8},
            {ids::kLengthBox, NumberEdit, "", 80, 17, 30, 12, kFlagTabStop},
            {ids::kLengthSpin, SpinButton, "", 110, 17, 10, 12},
            {ids::kLettersCheck, CheckBox, "letters", 15, 33, 100, 10, kFlagTabStop},
            {ids::kCapitalsCheck, CheckBox, "capital letters", 15, 44, 100, 10, kFlagTabStop},
            {ids::kDigitsCheck, CheckBox, "digits", 15, 55, 100, 10, kFlagTabStop},
            {ids::kOkButton, PushButton, "Ok", 62, 75, 50, 14, kFlagTabStop},
            {ids::kCancelButton, DefPushButton, "Cancel", 118, 75, 50, 14, kFlagTabStop},
        }});
}

}  // namespace templates

}  // namespace svk::ui
