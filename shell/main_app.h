#pragma once
// CMainApp: the first and the last code of a run. Finds the installation folder, makes sure one
// instance runs per user (a second launch only brings the running window forward), prepares the
// services, creates and sets up the main window, runs the event loop until the exit routine ends
// it, and releases everything in order.
#include <optional>
#include <string>
#include <vector>

namespace svk::platform {
class SingleInstance;
}

namespace svk {

// The desktop program's own command line: nothing, or `--hot-key NAME` with one of the four hot
// keys' names. nullopt when it holds anything else (`error` says what).
struct ProgramArguments {
    std::string hotKey;
};
std::optional<ProgramArguments> parseProgramArguments(const std::vector<std::string>& arguments, std::string& error);

class CMainApp {
public:
    // Needs a QApplication and the message boxes installed.
    CMainApp() = default;
    CMainApp(const CMainApp&) = delete;
    CMainApp& operator=(const CMainApp&) = delete;

    // The whole run; returns the process's exit code. `hotKey`: the name given with `--hot-key`
    // (empty: none), run by the running instance, or by this one once it is set up.
    int run(const std::string& hotKey = {});

private:
    // A second launch: the running instance's window comes forward; this process saves nothing.
    int runSecondInstance(const platform::SingleInstance& instance, const std::string& dataFolder);
};

}  // namespace svk
