/*
 * Appends the update-check page to the template list: a large read-only rich-edit status box over
 * a progress bar that starts hidden, with Cancel starting disabled and "Check for updates" as the
 * default button.
 */
#include "resources/templates/check_updates_page_template.h"

#include <vector>

namespace svk::ui {

namespace templates {

void add_check_updates_page_template(std::vector<DialogTemplate>& out) {
    using enum ControlKind;
    namespace ids = check_updates_page;
    // The rows stack without overlap: status box y 5 to 205, bar 205 to 217, buttons 220 to 235,
    // inside the page's 240. The hidden 1 x 1 buttons carry ids 1 and 2.
    out.push_back(DialogTemplate{
        ids::kDialogId, "", 310, 240, "MS Shell Dlg", 8,
        {
            {ids::kStatusBox, RichEdit, "", 5, 5, 300, 200, kFlagReadOnly | kFlagVScroll | kFlagTabStop},
            {ids::kProgressBar, ProgressBar, "", 5, 205, 300, 12, kFlagHidden},
            {ids::kCancelButton, PushButton, "Cancel", 5, 220, 85, 15, kFlagDisabled | kFlagTabStop},
            {ids::kCheckButton, DefPushButton, "Check for updates", 220, 220, 85, 15, kFlagTabStop},
            {ids::kHiddenOkButton, PushButton, "OK", 0, 0, 1, 1, kFlagHidden | kFlagDisabled},
            {ids::kHiddenCancelButton, PushButton, "CANCEL", 0, 0, 1, 1, kFlagHidden | kFlagDisabled},
        }});
}

}  // namespace templates

}  // namespace svk::ui
