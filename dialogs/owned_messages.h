#pragma once
// Messages and questions owned by a window (the pages, their dialogs, the main window). With the
// desktop program's boxes installed they are shown over their owner; any other installed message
// seam (the tests' recorder) gets them as they are, without the owner.
#include <string>

class QWidget;

namespace svk {

void ShowOwnedMessage(QWidget* owner, const std::string& caption, const std::string& groupTitle,
                      const std::string& text, int icon);
bool AskOwnedYesNo(QWidget* owner, const std::string& caption, const std::string& groupTitle,
                   const std::string& text, int icon);

}  // namespace svk
