#pragma once
// Where the desktop program keeps its lock and socket, and whether it runs for this user, asked
// without Qt (by the command-line companion before it writes the data files that the desktop
// program saves again at its exit).
//
// The desktop program holds an exclusive flock on "instance.lock" in its private folder for its
// whole run (platform/qt/single_instance.h). The folder is the first of these that can be trusted:
// $XDG_RUNTIME_DIR/Silvervaultkeeperstudio (when that runtime folder is ours and closed to others);
// /tmp/Silvervaultkeeperstudio-<uid> (when it is missing, or ours and closed to others: another
// user may create it first, to block us or to stand in for us); else
// Silvervaultkeeperstudio-<host> in the user's cache folder under the home folder (per host, as a
// home folder may be shared between machines).
#include <string>
#include <vector>

namespace svk {

// Where the folder may be; `runtime` is $XDG_RUNTIME_DIR (empty when unset).
struct InstanceFolderPlaces {
    std::string runtime;
    std::string shared;  // /tmp/Silvervaultkeeperstudio-<uid>
    std::string home;    // the fallback under the home folder
};

// The places for this user and this environment.
InstanceFolderPlaces instanceFolderPlaces();
// The folder the desktop program uses: the first place that can be trusted (see above).
std::string instanceFolderFrom(const InstanceFolderPlaces& places);
std::string desktopInstanceFolder();
std::string desktopInstanceLockPath();
// For the desktop program: the first place that can be trusted, created private (missing
// parents too). A place that another user takes between the choice and its creation is passed
// over for the next. Empty, with the reason of the last place tried, when none can be had.
std::string prepareInstanceFolder(const InstanceFolderPlaces& places, std::string& reason);

// True while the desktop program runs for this user: its lock is held in any of the places that
// can be trusted (a program started in another session may have chosen another of them).
bool isDesktopInstanceRunning();
bool isDesktopInstanceRunningIn(const InstanceFolderPlaces& places);
// True while some process holds this lock. Asking takes a shared lock for an instant and never
// creates the file.
bool isDesktopInstanceRunning(const std::string& lockPath);

}  // namespace svk
