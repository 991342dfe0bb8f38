#pragma once
// What the real-desktop tests share: the installed desktop program with a default stored password
// for the hot keys (no first-use notice, which would wait for a click), its environment in a
// desktop session, and the folders of a session's own.
#include <QProcess>
#include <QProcessEnvironment>
#include <string>

#include "tests/x11/x11_helpers.h"

namespace svk::test {

// Settings, stored password and configuration of an installation whose hot keys use `password`;
// `clearSeconds`: how long a secret stays on the clipboard.
void prepareHotKeyInstallation(const Installation& installation, const std::string& password, int clearSeconds);
// The session's environment with the installation's own folders.
QProcessEnvironment installationEnvironment(QProcessEnvironment session, const Installation& installation);
// A desktop session's folders in `root` (home, configuration, data, cache, a private runtime
// folder) and their variables; the rest of the environment is this process's.
QProcessEnvironment sessionFolders(const TempDir& root);
// Ends a process, politely first.
void stopProcess(QProcess& process);

}  // namespace svk::test
