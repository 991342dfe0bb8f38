/*
 * Counts the descriptors the process holds by listing /proc/self/fd, and checks whether a path is
 * unlocked by trying a non-blocking exclusive flock on a fresh descriptor, which it then closes.
 */
#include "tests/support/open_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

namespace svk::test {

int openDescriptorCount() {
    int count = 0;
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error))
        ++count;
    // The iterator holds one descriptor of its own while it walks, so three other open descriptors
    // give four entries and a result of 3.
    return count - 1;  // the directory iterator's own
}

bool fileUnlocked(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

}  // namespace svk::test
