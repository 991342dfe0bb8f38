#include "platform/core/instance_lock.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/core/files.h"
#include "platform/core/folders.h"
#include "platform/core/private_folder.h"

namespace svk {

namespace {

constexpr char kFolderName[] = "Silvervaultkeeperstudio";
constexpr char kLockName[] = "instance.lock";

// The runtime folder counts only when it is ours and closed to others.
std::string runtimePlace(const std::string& runtime) {
    if (runtime.empty() || runtime[0] != '/' || !isPrivateFolder(runtime)) return {};
    return pathInFolder(runtime, kFolderName);
}

// Missing (we create it, private) or ours and private; anything else another user may have made.
bool sharedPlaceUsable(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    return isPrivateFolder(path);
}

std::string hostName() {
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
    std::string host(name);
    for (char& c : host)
        if (c == '/') c = '_';
    return host;
}

}  // namespace

InstanceFolderPlaces instanceFolderPlaces() {
    InstanceFolderPlaces places;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) places.runtime = runtime;
    places.shared = std::string("/tmp/") + kFolderName + "-" + std::to_string(::geteuid());
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const std::string cacheFolder =
        cache != nullptr && cache[0] == '/' ? std::string(cache) : pathInFolder(homeFolder(), ".cache");
    places.home = pathInFolder(cacheFolder, std::string(kFolderName) + "-" + hostName());
    return places;
}

std::string instanceFolderFrom(const InstanceFolderPlaces& places) {
    if (std::string runtime = runtimePlace(places.runtime); !runtime.empty()) return runtime;
    if (sharedPlaceUsable(places.shared)) return places.shared;
    return places.home;
}

std::string prepareInstanceFolder(const InstanceFolderPlaces& places, std::string& reason) {
    const std::string runtime = runtimePlace(places.runtime);
    if (!runtime.empty() && ensurePrivateFolder(runtime, reason)) return runtime;
    if (sharedPlaceUsable(places.shared) && ensurePrivateFolder(places.shared, reason)) return places.shared;
    if (ensurePrivateFolder(places.home, reason)) return places.home;
    return {};
}

std::string desktopInstanceFolder() { return instanceFolderFrom(instanceFolderPlaces()); }

std::string desktopInstanceLockPath() { return pathInFolder(desktopInstanceFolder(), kLockName); }

bool isDesktopInstanceRunning() { return isDesktopInstanceRunningIn(instanceFolderPlaces()); }

bool isDesktopInstanceRunningIn(const InstanceFolderPlaces& places) {
    // Inside a private runtime folder nobody else can have made anything; elsewhere a lock held in
    // a folder that another user owns or may enter says nothing about our program.
    const std::string runtime = runtimePlace(places.runtime);
    if (!runtime.empty() && isDesktopInstanceRunning(pathInFolder(runtime, kLockName))) return true;
    for (const std::string& folder : {places.shared, places.home})
        if (isPrivateFolder(folder) && isDesktopInstanceRunning(pathInFolder(folder, kLockName))) return true;
    return false;
}

bool isDesktopInstanceRunning(const std::string& lockPath) {
    int cause = 0;
    File lock = openLockFile(lockPath, false, cause);
    if (!lock.isOpen()) return false;  // never created: never started here
    // The shared lock, when it is granted, goes with the file at once.
    return !tryLockFile(lock, LockKind::Shared, cause) && cause == EWOULDBLOCK;
}

}  // namespace svk
