#include "cli/data_folder.h"

#include "platform/core/files.h"
#include "platform/core/installer_record.h"
#include "platform/core/instance_lock.h"

namespace svk::cli {

std::optional<std::string> chosenDataFolder(const Arguments& args) {
    if (auto folder = args.value(kDataFolderOption)) return *folder;
    return findInstallLocation();
}

bool desktopRunsFor(const std::string& folder) {
    // The desktop program takes its data folder from the installer record; it cannot run without one.
    auto installed = findInstallLocation();
    if (!installed || resolvedPath(*installed) != resolvedPath(folder)) return false;
    return isDesktopInstanceRunning();
}

}  // namespace svk::cli
