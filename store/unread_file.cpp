#include "store/unread_file.h"

#include <cerrno>
#include <ctime>

#include "cipher/secure_wipe.h"
#include "platform/core/files.h"
#include "platform/core/folders.h"

namespace svk {

namespace {

std::string datedName(const std::string& path, int attempt) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string name = path + "." + stamp;
    if (attempt > 1) name += "-" + std::to_string(attempt);
    return name + ".bak";
}

// A copy for file systems without hard links. 0, or the errno value.
int copyExclusive(const std::string& from, const std::string& to) {
    std::string bytes;
    if (int error = 0; !readWholeRegularFile(from, bytes, error)) return error;
    int cause = 0;
    File copy = createNewFile(to, cause);
    const bool copied = copy.isOpen() && writeAll(copy, bytes, cause) && syncFile(copy, cause) && copy.close(cause);
    secureWipe(bytes);
    if (copied) return 0;
    if (cause != EEXIST) {
        int ignored = 0;
        removeFile(to, ignored);
    }
    return cause;
}

}  // namespace

std::optional<std::string> keepUnreadFile(const std::string& linkOrPath, int& error) {
    // The saves replace the file a link names, so that file is the one to keep.
    const std::string path = resolvedPath(linkOrPath);
    for (int attempt = 1; attempt <= 100; ++attempt) {
        std::string backup = datedName(path, attempt);
        int ignored = 0;
        if (linkFile(path, backup, error)) {
            syncFolder(parentFolder(backup), ignored);
            return backup;
        }
        if (error == EEXIST) continue;
        if (error == ENOENT) return std::nullopt;  // the file itself is gone
        error = copyExclusive(path, backup);
        if (error == EEXIST) continue;
        if (error != 0) return std::nullopt;
        syncFolder(parentFolder(backup), ignored);
        return backup;
    }
    error = EEXIST;
    return std::nullopt;
}

}  // namespace svk
