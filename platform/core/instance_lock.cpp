#include "platform/core/instance_lock.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/core/files.h"

namespace svk {

namespace {

// The same test the desktop program applies: a runtime folder counts only when it is ours and
// closed to others.
bool usableRuntimeFolder(const char* path) {
    if (path == nullptr || path[0] != '/') return false;
    struct stat st {};
    if (::lstat(path, &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

}  // namespace

std::string desktopInstanceLockPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder = usableRuntimeFolder(runtime)
                             ? std::string(runtime) + "/Silvervaultkeeperstudio"
                             : "/tmp/Silvervaultkeeperstudio-" + std::to_string(::geteuid());
    return folder + "/instance.lock";
}

bool isDesktopInstanceRunning(const std::string& lockPath) {
    int cause = 0;
    File lock = openLockFile(lockPath, false, cause);
    if (!lock.isOpen()) return false;  // never created: never started here
    // The shared lock, when it is granted, goes with the file at once.
    return !tryLockFile(lock, LockKind::Shared, cause) && cause == EWOULDBLOCK;
}

}  // namespace svk
