#pragma once
// The two calls nearly every part of the program uses to reach the user: a modal message box and
// a modal question box. Callable from any thread: from a worker the call is carried to the
// user-interface thread and the worker waits there for the box to close (so that thread must never
// block on such a worker: see serveWaitingWorkers). Without an application object nothing is shown
// and AskYesNo answers No.
#include <QWidget>
#include <string>

namespace svk::ui {

// Shows a CMessageBox (owner may be null) and returns when it closes.
void ShowMessage(QWidget* owner, const std::string& caption, const std::string& groupTitle,
                 const std::string& text, int icon);

// Shows a CAnswerBox; true only for "Yes".
bool AskYesNo(QWidget* owner, const std::string& caption, const std::string& groupTitle,
              const std::string& text, int icon);

// On the user-interface thread: shows the boxes that worker threads are waiting for right now
// (each until it closes) and returns. Nothing else of the event queue runs. For code that must
// wait there for a worker, which may itself be waiting for its box.
void serveWaitingWorkers();

}  // namespace svk::ui
