/*
 * Appends the Stored Passwords page's template to the list of dialog templates: a group box
 * holding a check box, the list, a hidden note and three buttons.
 */
#include "resources/templates/stored_passwords_page_template.h"

#include <vector>

namespace svk::ui {

namespace templates {

// The locked note has exactly the list's rectangle (3,20 to 351,227), so it can be shown in the
// list's place without moving anything; it starts hidden. The buttons start at 229, just below the
// list.
void add_stored_passwords_page_template(std::vector<DialogTemplate>& out) {
    using enum ControlKind;
    namespace ids = stored_passwords_page;
    // Places match the page's own resize rule at its resource size (543 x 457 pixels).
    out.push_back(DialogTemplate{
        ids::kDialogId, "", 362, 281, "MS Shell Dlg", 8,
        {
            {ids::kGroupBox, GroupBox, "Stored Passwords", 1, 0, 352, 275},
            {ids::kShowPasswordsCheck, CheckBox, "Show stored passwords", 8, 9, 120, 10, kFlagTabStop},
            {ids::kList, ListView, "", 3, 20, 348, 207, kFlagTabStop},
            {ids::kLockedNote, Static, kStoredPasswordsLockedNote, 3, 20, 348, 207,
             kFlagHidden | kFlagCentered | kFlagSunken},
            {ids::kAddButton, DefPushButton, "Add", 5, 229, 89, 15, kFlagTabStop},
            {ids::kModifyButton, PushButton, "Modify", 131, 229, 89, 15, kFlagTabStop},
            {ids::kDeleteButton, PushButton, "Delete", 259, 229, 89, 15, kFlagTabStop},
        }});
}

}  // namespace templates

}  // namespace svk::ui
