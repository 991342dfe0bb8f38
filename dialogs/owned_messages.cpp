#include "dialogs/owned_messages.h"

#include "dialogs/box_message_seam.h"
#include "dialogs/show_message.h"
#include "platform/message_seam.h"

namespace svk {

namespace {

bool boxesInstalled() { return dynamic_cast<ui::BoxMessageSeam*>(installedMessageSeam()) != nullptr; }

}  // namespace

void ShowOwnedMessage(QWidget* owner, const std::string& caption, const std::string& groupTitle,
                      const std::string& text, int icon) {
    if (boxesInstalled())
        ui::ShowMessage(owner, caption, groupTitle, text, icon);
    else
        ShowMessage(caption, groupTitle, text, icon);
}

bool AskOwnedYesNo(QWidget* owner, const std::string& caption, const std::string& groupTitle,
                   const std::string& text, int icon) {
    if (boxesInstalled()) return ui::AskYesNo(owner, caption, groupTitle, text, icon);
    return AskYesNo(caption, groupTitle, text, icon);
}

}  // namespace svk
