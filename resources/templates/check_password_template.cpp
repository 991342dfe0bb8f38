#include "resources/templates/check_password_template.h"

#include <vector>

namespace svk::ui {

namespace templates {

void add_check_password_template(std::vector<DialogTemplate>& out) {
    using enum ControlKind;
    namespace ids = check_password;
    out.push_back(DialogTemplate{
        // Two lines taller than the Windows dialog: the first says which password is asked for.
        ids::kDialogId, "Enter password", 166, 56, "MS Sans Serif", 8,
        {
            {ids::kPromptLabel, Static, kStartupPasswordPrompt, 6, 5, 156, 17},
            {kNoId, Static, "Password", 4, 32, 36, 8, kFlagCentered},
            {ids::kPasswordBox, PasswordEdit, "", 42, 30, 80, 12, kFlagTabStop},
            {ids::kOkButton, DefPushButton, "Ok", 127, 29, 34, 14, kFlagTabStop},
        }});
}

}  // namespace templates

}  // namespace svk::ui
