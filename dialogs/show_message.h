#pragma once
// The two calls nearly every part of the program uses to reach the user: a modal message box and
// a modal question box. Callable from any thread: from a worker the call is carried to the
// user-interface thread and the worker waits there for the box to close. Without an application
// object nothing is shown and AskYesNo answers No.
#include <QWidget>
#include <string>

namespace svk::ui {

// Shows a CMessageBox (owner may be null) and returns when it closes.
void ShowMessage(QWidget* owner, const std::string& caption, const std::string& groupTitle,
                 const std::string& text, int icon);

// Shows a CAnswerBox; true only for "Yes".
bool AskYesNo(QWidget* owner, const std::string& caption, const std::string& groupTitle,
              const std::string& text, int icon);

}  // namespace svk::ui
