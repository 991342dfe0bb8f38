/*
 * Forwards each message seam call to the message or question box with no owner window, returning
 * the box's answer unchanged.
 */
#include "dialogs/box_message_seam.h"

#include "dialogs/show_message.h"

namespace svk::ui {

void BoxMessageSeam::showMessage(const std::string& caption, const std::string& groupTitle,
                                 const std::string& text, int icon) {
    ShowMessage(nullptr, caption, groupTitle, text, icon);
}

bool BoxMessageSeam::askYesNo(const std::string& caption, const std::string& groupTitle,
                              const std::string& text, int icon) {
    return AskYesNo(nullptr, caption, groupTitle, text, icon);
}

}  // namespace svk::ui
