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

// The plain message box of the desktop (not the program's own box): the text, an "OK" button, no
// icon, and as caption the program's name (its executable's file name without extension). Kept for
// the few messages that use it: the hot keys' clipboard failures, "Copy" failures, an empty stored
// list. A recording seam gets it with that caption and icon 0.
void ShowPlainMessage(QWidget* owner, const std::string& text);
// The caption of those boxes.
std::string programName();

}  // namespace svk
