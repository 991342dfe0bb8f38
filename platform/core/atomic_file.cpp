#include "platform/core/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace svk {

namespace {

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A link is followed so that the file it names is replaced, not the link itself.
std::string resolveLink(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
    // A dangling link: write where it points.
    ssize_t n = ::readlink(path.c_str(), resolved, sizeof resolved - 1);
    if (n <= 0) return path;
    std::string target(resolved, static_cast<std::size_t>(n));
    if (target.front() == '/') return target;
    return folderOf(path) + "/" + target;
}

}  // namespace

void syncFolderOf(const std::string& path) {
    int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::fsync(dir);  // some file systems refuse; the rename itself has happened
    ::close(dir);
}

AtomicFileWriter::AtomicFileWriter(std::string targetPath, int permissions)
    : targetPath_(resolveLink(targetPath)), permissions_(permissions) {}

AtomicFileWriter::~AtomicFileWriter() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !tempPath_.empty()) ::unlink(tempPath_.c_str());
}

bool AtomicFileWriter::fail(int error) {
    error_ = error != 0 ? error : EIO;
    return false;
}

bool AtomicFileWriter::open() {
    std::string pattern = folderOf(targetPath_) + "/." + baseNameOf(targetPath_) + ".XXXXXX";
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return fail(errno);
    fd_ = fd;
    tempPath_ = pattern;
    if (permissions_ != kKeepPermissions) {
        if (::fchmod(fd_, static_cast<mode_t>(permissions_)) != 0) return fail(errno);
        return true;
    }
    struct stat st {};
    if (::stat(targetPath_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd_, st.st_mode & 07777);
    return true;
}

bool AtomicFileWriter::write(std::string_view bytes) {
    if (fd_ < 0) return fail(EBADF);
    while (!bytes.empty()) {
        ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(n < 0 ? errno : EIO);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void AtomicFileWriter::closeDescriptor() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool AtomicFileWriter::commit() {
    if (tempPath_.empty()) return fail(EBADF);
    if (fd_ < 0) {
        fd_ = ::open(tempPath_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) return fail(errno);
    }
    if (::fsync(fd_) != 0) return fail(errno);
    // close() reports late write errors of some file systems (network ones).
    int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) return fail(errno);
    if (::rename(tempPath_.c_str(), targetPath_.c_str()) != 0) return fail(errno);
    committed_ = true;
    syncFolderOf(targetPath_);
    return true;
}

int writeFileAtomically(const std::string& path, std::string_view bytes, int permissions) {
    AtomicFileWriter writer(path, permissions);
    if (!writer.open() || !writer.write(bytes) || !writer.commit()) return writer.error();
    return 0;
}

}  // namespace svk
