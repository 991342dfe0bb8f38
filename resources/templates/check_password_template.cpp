#include "resources/templates/check_password_template.h"

#include <vector>

namespace svk::ui {

namespace templates {

void add_check_password_template(std::vector<DialogTemplate>& out) {
    using enum ControlKind;
    namespace ids = check_password;
    out.push_back(DialogTemplate{
        ids::kDialogId, "Enter password", 166, 38, "MS Sans Serif", 8,
        {
            {kNoId, Static, "Password", 4, 14, 36, 8, kFlagCentered},
            {ids::kPasswordBox, PasswordEdit, "", 42, 12, 80, 12, kFlagTabStop},
            {ids::kOkButton, DefPushButton, "Ok", 127, 11, 34, 14, kFlagTabStop},
        }});
}

}  // namespace templates

}  // namespace svk::ui
