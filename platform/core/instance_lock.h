#pragma once
// Whether the desktop program runs for this user, asked without Qt (by the command-line
// companion before it writes the data files that the desktop program saves again at its exit).
//
// The desktop program holds an exclusive flock on "instance.lock" in its private folder,
// $XDG_RUNTIME_DIR/Silvervaultkeeperstudio (when that runtime folder is ours and closed to others),
// else /tmp/Silvervaultkeeperstudio-<uid>, for its whole run (platform/qt/single_instance.h).
#include <string>

namespace svk {

std::string desktopInstanceLockPath();

// True while some process holds the lock. Asking takes a shared lock for an instant and never
// creates the file.
bool isDesktopInstanceRunning(const std::string& lockPath = desktopInstanceLockPath());

}  // namespace svk
