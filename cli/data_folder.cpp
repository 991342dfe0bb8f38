#include "cli/data_folder.h"

#include <climits>
#include <cstdlib>

#include "platform/core/installer_record.h"
#include "platform/core/instance_lock.h"

namespace svk::cli {

namespace {

std::string canonical(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

}  // namespace

std::optional<std::string> chosenDataFolder(const Arguments& args) {
    if (auto folder = args.value(kDataFolderOption)) return *folder;
    return findInstallLocation();
}

bool desktopRunsFor(const std::string& folder) {
    // The desktop program takes its data folder from the installer record; it cannot run without one.
    auto installed = findInstallLocation();
    if (!installed || canonical(*installed) != canonical(folder)) return false;
    return isDesktopInstanceRunning();
}

}  // namespace svk::cli
