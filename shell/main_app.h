#pragma once
// CMainApp: the first and the last code of a run. Finds the installation folder, makes sure one
// instance runs per user (a second launch only brings the running window forward), prepares the
// services, creates and sets up the main window, runs the event loop until the exit routine ends
// it, and releases everything in order.
#include <string>

namespace svk::platform {
class SingleInstance;
}

namespace svk {

class CMainApp {
public:
    // Needs a QApplication and the message boxes installed.
    CMainApp() = default;
    CMainApp(const CMainApp&) = delete;
    CMainApp& operator=(const CMainApp&) = delete;

    // The whole run; returns the process's exit code.
    int run();

private:
    // A second launch: the running instance's window comes forward; this process saves nothing.
    int runSecondInstance(const platform::SingleInstance& instance, const std::string& dataFolder);
};

}  // namespace svk
