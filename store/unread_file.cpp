#include "store/unread_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "platform/core/atomic_file.h"
#include "store/file_bytes.h"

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

// A copy for file systems without hard links.
int copyExclusive(const std::string& from, const std::string& to) {
    std::string bytes;
    if (int error = readWholeFile(from, bytes)) return error;
    int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    std::string_view rest = bytes;
    int error = 0;
    while (!rest.empty() && error == 0) {
        ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) error = n < 0 ? errno : EIO;
        else rest.remove_prefix(static_cast<std::size_t>(n));
    }
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) ::unlink(to.c_str());
    return error;
}

}  // namespace

std::optional<std::string> keepUnreadFile(const std::string& linkOrPath, int& error) {
    // The saves replace the file a link names, so that file is the one to keep.
    char resolved[PATH_MAX];
    const std::string path = ::realpath(linkOrPath.c_str(), resolved) != nullptr ? resolved : linkOrPath;
    for (int attempt = 1; attempt <= 100; ++attempt) {
        std::string backup = datedName(path, attempt);
        if (::link(path.c_str(), backup.c_str()) == 0) {
            syncFolderOf(backup);
            return backup;
        }
        error = errno;
        if (error == EEXIST) continue;
        if (error == ENOENT) return std::nullopt;  // the file itself is gone
        error = copyExclusive(path, backup);
        if (error == EEXIST) continue;
        if (error != 0) return std::nullopt;
        syncFolderOf(backup);
        return backup;
    }
    error = EEXIST;
    return std::nullopt;
}

}  // namespace svk
