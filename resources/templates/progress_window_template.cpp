/*
 * Appends the file-job progress window to the template list: a smooth progress bar and a status
 * line inside a caption-less group box, with Cancel below them.
 */
#include "resources/templates/progress_window_template.h"

#include <vector>

namespace svk::ui {

namespace templates {

void add_progress_window_template(std::vector<DialogTemplate>& out) {
    using enum ControlKind;
    namespace ids = progress_window;
    // Cancel is centred: it starts at x 101 and is 60 wide, so its midpoint is 131, about half of
    // the 263-unit width.
    out.push_back(DialogTemplate{
        ids::kDialogId, "Encrypt/Decrypt", 263, 74, "MS Sans Serif", 8,
        {
            {kNoId, GroupBox, "", 4, 5, 255, 43},
            {ids::kProgressBar, ProgressBar, "", 11, 15, 241, 10, kFlagSmooth},
            {ids::kStatusText, Static, "", 11, 30, 241, 10},
            {ids::kCancelButton, PushButton, "Cancel", 101, 55, 60, 12, kFlagTabStop},
        }});
}

}  // namespace templates

}  // namespace svk::ui
