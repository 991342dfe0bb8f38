/*
 * Small POSIX helpers for paths and for reading a whole file into a string; readWholeFile reports
 * failures as errno values and clears `out` on every failure.
 */
#include "store/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace svk {

bool pathExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    // Equal device and inode numbers mean the same file even under different spellings or hard
    // links; a path that cannot be stat'ed gives false.
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string pathInFolder(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    // "dir" and "dir/" both give "dir/x" for the name "x"; an empty folder leaves the name alone.
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

int readWholeFile(const std::string& path, std::string& out, std::size_t maxSize) {
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        int error = errno;
        ::close(fd);
        return error;
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return EISDIR;
    }
    // The size is only a reserve hint; the loop still enforces maxSize, since the file may grow
    // while it is read.
    if (st.st_size > 0 && static_cast<std::size_t>(st.st_size) <= maxSize) out.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    int error = 0;
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            break;
        }
        if (n == 0) break;
        // Checked before appending, so `out` never grows past maxSize.
        if (out.size() + static_cast<std::size_t>(n) > maxSize) {
            error = EFBIG;
            break;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (error != 0) out.clear();
    return error;
}

}  // namespace svk
