#include "platform/core/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace svk {

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.release();
    }
    return *this;
}

void File::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

int File::release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

namespace {

File openWith(const std::string& path, int flags, mode_t mode, int& cause) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        cause = errno;
        return File();
    }
    return File(fd);
}

}  // namespace

File openExclusive(const std::string& path, FileAccess access, int& cause) {
    // Non-blocking so that a named pipe cannot hang the open; cleared again below.
    int flags = (access == FileAccess::Read ? O_RDONLY : O_RDWR) | O_NONBLOCK;
    File file = openWith(path, flags, 0, cause);
    if (!file.isOpen()) return file;
    struct stat st {};
    if (::fstat(file.fd(), &st) != 0) {
        cause = errno;
        return File();
    }
    if (!S_ISREG(st.st_mode)) {
        cause = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return File();
    }
    ::fcntl(file.fd(), F_SETFL, ::fcntl(file.fd(), F_GETFL) & ~O_NONBLOCK);
    if (::flock(file.fd(), LOCK_EX | LOCK_NB) != 0) {
        cause = errno;
        return File();
    }
    return file;
}

File openLockFile(const std::string& path, bool create, int& cause) {
    return openWith(path, (create ? O_RDWR | O_CREAT : O_RDONLY) | O_NOFOLLOW, 0600, cause);
}

bool tryLockFile(const File& file, LockKind kind, int& cause) {
    int rc;
    do {
        rc = ::flock(file.fd(), (kind == LockKind::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) cause = errno;
    return rc == 0;
}

File openExistingForWriting(const std::string& path, int& cause) {
    return openWith(path, O_WRONLY | O_NONBLOCK, 0, cause);
}

File createNewFile(const std::string& path, int& cause) {
    return openWith(path, O_WRONLY | O_CREAT | O_EXCL, 0600, cause);
}

File createOrTruncate(const std::string& path, int& cause) {
    return openWith(path, O_WRONLY | O_CREAT | O_TRUNC, 0666, cause);
}

File createUniqueTempFile(const std::string& folder, std::string& name, int& cause) {
    std::string pattern = folder;
    if (pattern.empty() || pattern.back() != '/') pattern.push_back('/');
    pattern += "svkXXXXXX.tmp";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    int fd = ::mkostemps(buffer.data(), 4, O_CLOEXEC);
    if (fd < 0) {
        cause = errno;
        name.clear();
        return File();
    }
    name.assign(buffer.data());
    return File(fd);
}

bool isRegularFile(const File& file, int& cause) {
    struct stat st {};
    if (::fstat(file.fd(), &st) != 0) {
        cause = errno;
        return false;
    }
    if (S_ISREG(st.st_mode)) return true;
    cause = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return false;
}

std::int64_t fileLength(const File& file, int& cause) {
    struct stat st {};
    if (::fstat(file.fd(), &st) != 0) {
        cause = errno;
        return -1;
    }
    return static_cast<std::int64_t>(st.st_size);
}

bool setFileLength(const File& file, std::int64_t length, int& cause) {
    int rc;
    do {
        rc = ::ftruncate(file.fd(), static_cast<off_t>(length));
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) cause = errno;
    return rc == 0;
}

bool readAt(const File& file, void* buffer, std::size_t size, std::int64_t offset, std::size_t& got,
            int& cause) {
    got = 0;
    auto* bytes = static_cast<char*>(buffer);
    while (got < size) {
        ssize_t n = ::pread(file.fd(), bytes + got, size - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            cause = errno;
            return false;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

bool writeAt(const File& file, const void* buffer, std::size_t size, std::int64_t offset, int& cause) {
    std::size_t done = 0;
    const auto* bytes = static_cast<const char*>(buffer);
    while (done < size) {
        ssize_t n = ::pwrite(file.fd(), bytes + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            cause = errno;
            return false;
        }
        if (n == 0) {
            cause = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool syncFile(const File& file, int& cause) {
    if (::fsync(file.fd()) != 0) {
        cause = errno;
        return false;
    }
    return true;
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool removeFile(const std::string& path, int& cause) {
    if (::unlink(path.c_str()) != 0) {
        cause = errno;
        return false;
    }
    return true;
}

bool renameFile(const std::string& from, const std::string& to, int& cause) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        cause = errno;
        return false;
    }
    return true;
}

int filePermissions(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return -1;
    return static_cast<int>(st.st_mode & 07777);
}

int defaultNewFilePermissions() {
    // umask() can only be read by changing it, which races with other threads; the kernel shows it.
    int mask = 022;
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr) {
            if (std::strncmp(line, "Umask:", 6) == 0) {
                mask = static_cast<int>(std::strtol(line + 6, nullptr, 8));
                break;
            }
        }
        std::fclose(status);
    }
    return 0666 & ~mask;
}

bool setFilePermissions(const File& file, int permissions, int& cause) {
    if (::fchmod(file.fd(), static_cast<mode_t>(permissions)) != 0) {
        cause = errno;
        return false;
    }
    return true;
}

void copyOwnerIfPossible(const File& file, const std::string& path) {
    struct stat want {}, have {};
    if (::stat(path.c_str(), &want) != 0 || ::fstat(file.fd(), &have) != 0) return;
    if (want.st_uid == have.st_uid && want.st_gid == have.st_gid) return;
    [[maybe_unused]] int ignored = ::fchown(file.fd(), want.st_uid, want.st_gid);
}

std::string resolvedPath(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) return path;
    std::string out(real);
    std::free(real);
    return out;
}

}  // namespace svk
