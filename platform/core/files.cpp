/*
 * Thin wrappers over POSIX file calls that report failures as an errno value through a `cause`
 * out-parameter and retry calls cut short by EINTR. Every step that changes a file first asks the
 * thread-local test seam whether it must fail or kill the process. File owns one descriptor; the
 * open and create helpers return a closed File on failure. ReplacementTarget holds an open
 * descriptor of a folder, a name in it and the identity of what that name held, so that callers
 * can later check the name with unchanged() and rename onto it with renameInFolders(); pin() must
 * come first. Temporary names follow the pattern "svk" PID "-" six letters ".tmp", which
 * removeStaleTemporaryFiles() relies on.
 */
#include "platform/core/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/core/file_step_faults.h"
#include "platform/core/folders.h"
#include "platform/core/random.h"

namespace svk {

// --- the test seam (file_step_faults.h) ---------------------------------------------------------

namespace {

// State of the seam: inactive means no counting at all, `passing` below zero means counting only,
// and `spent` marks a Once strike that has already fired.
struct StepFault {
    bool active = false;
    int passing = -1;
    FileStepFaultForTests::Strike strike = FileStepFaultForTests::Strike::Once;
    int error = EIO;
    int steps = 0;
    int failures = 0;
    bool spent = false;
};
// One seam per thread, so a test on one thread cannot make file steps fail on another.
thread_local StepFault stepFault;

}  // namespace

// Each new seam starts counting from zero, replacing whatever an earlier one left.
FileStepFaultForTests::FileStepFaultForTests(int passing, Strike strike, int error) {
    stepFault = {true, passing, strike, error, 0, 0, false};
}
// The default StepFault is inactive, so file steps run normally again after the destructor.
FileStepFaultForTests::~FileStepFaultForTests() { stepFault = {}; }
int FileStepFaultForTests::steps() const { return stepFault.steps; }
int FileStepFaultForTests::failures() const { return stepFault.failures; }

// Steps are numbered from 0. With passing 2, steps 0 and 1 go through and step 2 fails; with Once,
// step 3 goes through again, while ForGood fails step 3 and every later step.
bool file_step_faults::due(int& cause) {
    StepFault& f = stepFault;
    if (!f.active) return false;
    const int step = f.steps++;
    if (f.passing < 0 || f.spent || step < f.passing) return false;
    // SIGKILL cannot be caught, so the call ends the process here, as a crash would, without
    // running any cleanup.
    if (f.strike == FileStepFaultForTests::Strike::Kill) ::kill(::getpid(), SIGKILL);
    if (f.strike == FileStepFaultForTests::Strike::Once) f.spent = true;
    ++f.failures;
    cause = f.error;
    return true;
}

// The descriptor held so far is closed before the other's is taken; self-assignment is skipped so
// a File does not close its own descriptor.
File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.release();
    }
    return *this;
}

// Any error from close() is dropped here; callers that need it use close(int&).
void File::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool File::close(int& cause) {
    if (fd_ < 0) return true;
    // The descriptor is gone after close() even when it fails (also with EINTR).
    const int rc = ::close(fd_);
    fd_ = -1;
    if (rc != 0) cause = errno;
    return rc == 0;
}

// Hands the descriptor to the caller, who must close it from then on; this File is left closed.
int File::release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

namespace {

// O_CLOEXEC is always added so that child processes do not inherit the descriptor; `mode` counts
// only with O_CREAT and is reduced by the umask.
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

// Permissions keep all of 07777, set-id and sticky bits included; `type` keeps only the S_IFMT
// bits, so regular files, folders and links can be told apart.
FileIdentity identityFromStat(const struct stat& st) {
    FileIdentity id;
    id.exists = true;
    id.device = static_cast<std::uint64_t>(st.st_dev);
    id.inode = static_cast<std::uint64_t>(st.st_ino);
    id.type = static_cast<std::uint32_t>(st.st_mode & S_IFMT);
    id.permissions = static_cast<int>(st.st_mode & 07777);
    id.owner = st.st_uid;
    id.group = st.st_gid;
    id.links = static_cast<std::int64_t>(st.st_nlink);
    return id;
}

// Opens a regular file; anything else fails (a folder with EISDIR, the rest with EINVAL).
File openRegularFile(const std::string& path, int flags, int& cause) {
    // Non-blocking so that a named pipe cannot hang the open; cleared again below.
    File file = openWith(path, flags | O_NONBLOCK, 0, cause);
    if (!file.isOpen()) return file;
    struct stat st {};
    if (::fstat(file.fd(), &st) != 0) {
        cause = errno;
        return File();
    }
    // Sockets, devices and pipes all fail with EINVAL; only a folder gets EISDIR.
    if (!S_ISREG(st.st_mode)) {
        cause = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return File();
    }
    ::fcntl(file.fd(), F_SETFL, ::fcntl(file.fd(), F_GETFL) & ~O_NONBLOCK);
    return file;
}

}  // namespace

// Only folders are refused; a pipe or device is opened as it is and, since O_NONBLOCK is not set,
// reading it may block.
File openForReading(const std::string& path, int& cause) {
    File file = openWith(path, O_RDONLY, 0, cause);
    if (!file.isOpen()) return file;
    struct stat st {};
    if (::fstat(file.fd(), &st) != 0) {
        cause = errno;
        return File();
    }
    if (S_ISDIR(st.st_mode)) {
        cause = EISDIR;
        return File();
    }
    return file;
}

// The lock is non-blocking: when another descriptor holds a flock on the file, the open fails with
// the lock's errno instead of waiting, and the opened file is closed again.
File openExclusive(const std::string& path, FileAccess access, int& cause) {
    File file = openRegularFile(path, access == FileAccess::Read ? O_RDONLY : O_RDWR, cause);
    if (file.isOpen() && !tryLockFile(file, LockKind::Exclusive, cause)) return File();
    return file;
}

// O_NOFOLLOW makes a symbolic link at `path` fail instead of being followed. Without `create`, the
// file is opened read-only and must already exist; a new file gets mode 0600 before the umask.
File openLockFile(const std::string& path, bool create, int& cause) {
    return openWith(path, (create ? O_RDWR | O_CREAT : O_RDONLY) | O_NOFOLLOW, 0600, cause);
}

// A shared lock can be held by many descriptors at once, an exclusive one by one only; LOCK_NB
// returns an error instead of waiting.
bool tryLockFile(const File& file, LockKind kind, int& cause) {
    int rc;
    do {
        rc = ::flock(file.fd(), (kind == LockKind::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) cause = errno;
    return rc == 0;
}

// Without O_CREAT a missing file fails with ENOENT. O_NONBLOCK makes a named pipe with no reader
// fail at once instead of blocking, and the flag stays set on the returned descriptor.
File openExistingForWriting(const std::string& path, int& cause) {
    return openWith(path, O_WRONLY | O_NONBLOCK, 0, cause);
}

// O_EXCL fails with EEXIST when anything, even a dangling link, is at the path; the new file gets
// 0600 before the umask.
File createNewFile(const std::string& path, int& cause) {
    if (file_step_faults::due(cause)) return File();
    return openWith(path, O_WRONLY | O_CREAT | O_EXCL, 0600, cause);
}

// An existing file is cut to length zero; a new one gets 0666 reduced by the umask, so usually
// 0644.
File createOrTruncate(const std::string& path, int& cause) {
    if (file_step_faults::due(cause)) return File();
    return openWith(path, O_WRONLY | O_CREAT | O_TRUNC, 0666, cause);
}

// `name` receives the full path, not just the file name. With folder "/d", prefix ".x." and no
// suffix, the pattern is "/d/.x.XXXXXX" and the six X are replaced.
File createUniqueFile(const std::string& folder, const std::string& prefix, const std::string& suffix,
                      std::string& name, int& cause) {
    if (file_step_faults::due(cause)) {
        name.clear();
        return File();
    }
    std::string pattern = folder;
    if (pattern.empty() || pattern.back() != '/') pattern.push_back('/');
    pattern += prefix + "XXXXXX" + suffix;
    // The suffix length tells mkostemps where the X run ends; it creates the file with O_EXCL and
    // mode 0600.
    int fd = ::mkostemps(pattern.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd < 0) {
        cause = errno;
        name.clear();
        return File();
    }
    name = std::move(pattern);
    return File(fd);
}

File createUniqueTempFile(const std::string& folder, std::string& name, int& cause) {
    return createUniqueFile(folder, "svk", ".tmp", name, cause);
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

// -1 means the fstat failed; otherwise the size in bytes as the kernel reports it.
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

// `out` is reserved up front only for a regular file whose known size fits `maxSize`, so a small
// file is read into one buffer without regrowing. On any failure the bytes read so far are wiped
// and `out` is left empty.
bool readAll(int fd, std::string& out, std::size_t maxSize, int& cause) {
    out.clear();
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
        static_cast<std::uint64_t>(st.st_size) <= maxSize)
        out.reserve(static_cast<std::size_t>(st.st_size) + 1);
    // Read straight into `out`, so that no copy of secret content stays behind in a buffer.
    constexpr std::size_t kStep = 64 * 1024;
    std::size_t used = 0;
    for (;;) {
        // One byte beyond the limit is enough to know the source is too long.
        const std::size_t left = maxSize - used;
        // Example: with maxSize 100 and nothing read yet, left is 100, so room is 101; if all 101
        // bytes arrive, used exceeds the limit and the read ends with EFBIG.
        std::size_t room = left >= kStep ? kStep : left + 1;
        // Within the room reserved for a file of known length; beyond it (a pipe, a file that
        // grew) the buffer moves by hand, so that the old one is wiped, not just freed.
        if (out.capacity() > used) {
            // The read never goes past the capacity already held, so `resize` cannot move the
            // buffer behind the wipe's back.
            room = std::min(room, out.capacity() - used);
        } else {
            // The new buffer at least doubles the capacity, so a long pipe costs a logarithmic
            // number of moves.
            std::string larger;
            larger.reserve(std::max(2 * out.capacity(), used + room));
            larger.assign(out.data(), used);
            ::explicit_bzero(out.data(), out.size());
            out.swap(larger);
        }
        out.resize(used + room);
        ssize_t n = ::read(fd, out.data() + used, room);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            cause = errno;
            break;
        }
        used += static_cast<std::size_t>(n);
        // Checked before the end-of-file test, so a source exactly one byte too long still fails.
        if (used > maxSize) {
            cause = EFBIG;
            break;
        }
        // A zero-length read means end of file; `out` shrinks to the bytes really read, dropping
        // the unused room.
        if (n == 0) {
            out.resize(used);
            return true;
        }
    }
    // What was read may be secret (a stored-passwords file, a password file).
    ::explicit_bzero(out.data(), out.size());
    out.clear();
    return false;
}

// A write that returns zero bytes would loop forever, so it is reported as ENOSPC.
bool writeAll(int fd, std::string_view bytes, int& cause) {
    if (file_step_faults::due(cause)) return false;
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            cause = errno;
            return false;
        }
        if (n == 0) {
            cause = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool readWholeFile(const std::string& path, std::string& out, int& cause, std::size_t maxSize) {
    out.clear();
    File file = openForReading(path, cause);
    return file.isOpen() && readAll(file, out, maxSize, cause);
}

bool readWholeRegularFile(const std::string& path, std::string& out, int& cause, std::size_t maxSize) {
    out.clear();
    File file = openRegularFile(path, O_RDONLY, cause);
    return file.isOpen() && readAll(file, out, maxSize, cause);
}

// Reaching end of file is not an error: it returns true with `got` smaller than `size`, and the
// caller must check `got`.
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

// pwrite leaves the descriptor's file offset as it was, so writeAt can be mixed with other
// positioned I/O on the same File.
bool writeAt(const File& file, const void* buffer, std::size_t size, std::int64_t offset, int& cause) {
    if (file_step_faults::due(cause)) return false;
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

// Mode 0 also extends the file size to `length` if it was shorter. A false return sets no errno
// value for the caller, so space is only reserved where the filesystem supports it.
bool reserveFileSpace(const File& file, std::int64_t length) {
    if (length <= 0) return true;
    // Not posix_fallocate: where the filesystem has no fallocate it would write zeros instead,
    // which costs as much as the writes it should spare.
    int result;
    do {
        result = ::fallocate(file.fd(), 0, 0, static_cast<off_t>(length));
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

bool syncFile(const File& file, int& cause) {
    if (file_step_faults::due(cause)) return false;
    if (::fsync(file.fd()) != 0) {
        cause = errno;
        return false;
    }
    return true;
}

// Waits for the range's data pages to reach the disk, but not the file's metadata; unlike syncFile
// it does not consult the test seam.
bool syncFileRange(const File& file, std::int64_t offset, std::int64_t length, int& cause) {
    const unsigned flags = SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
    if (::sync_file_range(file.fd(), offset, length, flags) != 0) {
        cause = errno;
        return false;
    }
    return true;
}

// lstat does not follow a link, so a dangling symbolic link counts as existing here, unlike
// pathExists.
bool fileExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Follows links: true only when the final target exists.
bool pathExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Compares device and inode after following links, so two names of one file or a link and its
// target match; if either path is missing the answer is false.
bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool removeFile(const std::string& path, int& cause) {
    if (file_step_faults::due(cause)) return false;
    if (::unlink(path.c_str()) != 0) {
        cause = errno;
        return false;
    }
    return true;
}

bool renameFile(const std::string& from, const std::string& to, int& cause) {
    if (file_step_faults::due(cause)) return false;
    if (::rename(from.c_str(), to.c_str()) != 0) {
        cause = errno;
        return false;
    }
    return true;
}

bool linkFile(const std::string& from, const std::string& to, int& cause) {
    if (file_step_faults::due(cause)) return false;
    if (::link(from.c_str(), to.c_str()) != 0) {
        cause = errno;
        return false;
    }
    return true;
}

// -1 when the path cannot be read with stat; links are followed.
int filePermissions(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return -1;
    return static_cast<int>(st.st_mode & 07777);
}

namespace {

// Without a readable Umask line in the status file, 022 is assumed.
int processUmask() {
    // umask() can only be read by changing it, which races with other threads; the kernel shows it.
    int mask = 022;
    std::string status;
    if (int cause = 0; readWholeFile("/proc/self/status", status, cause, 64 * 1024)) {
        const std::size_t at = status.find("\nUmask:");
        // Skips the seven characters of "\nUmask:"; strtol skips the tab and reads the octal
        // digits, so "Umask:\t0077" gives 077.
        if (at != std::string::npos) mask = static_cast<int>(std::strtol(status.c_str() + at + 7, nullptr, 8));
    }
    return mask & 0777;
}

}  // namespace

// Example: with umask 022 this gives 0666 & ~022 = 0644.
int defaultNewFilePermissions() { return 0666 & ~processUmask(); }

// Set-id and sticky bits are dropped along with the umask bits: 04755 under umask 077 becomes
// 0700.
int copyPermissions(int sourcePermissions) { return sourcePermissions & 0777 & ~processUmask(); }

bool setFilePermissions(const File& file, int permissions, int& cause) {
    if (::fchmod(file.fd(), static_cast<mode_t>(permissions)) != 0) {
        cause = errno;
        return false;
    }
    return true;
}

// Ownership is changed only when it differs; fchown usually needs privilege to give a file to
// another user, and its failure is ignored.
void copyOwnerIfPossible(const File& file, const std::string& path) {
    struct stat want {}, have {};
    if (::stat(path.c_str(), &want) != 0 || ::fstat(file.fd(), &have) != 0) return;
    if (want.st_uid == have.st_uid && want.st_gid == have.st_gid) return;
    [[maybe_unused]] int ignored = ::fchown(file.fd(), want.st_uid, want.st_gid);
}

// Falls back to `path` unchanged when realpath fails, for example because the target does not
// exist.
std::string resolvedPath(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) return path;
    std::string out(real);
    std::free(real);
    return out;
}

// A path that is not a symbolic link is returned as it is. A link that resolves is replaced by its
// canonical target.
std::string replacementPath(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string resolved = resolvedPath(path);
    if (resolved != path) return resolved;
    // A dangling link: the file is created where it points.
    std::string target(PATH_MAX, '\0');
    ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return path;
    target.resize(static_cast<std::size_t>(n));
    // A relative target is taken relative to the link's own folder: "/a/b/link" pointing to "../x"
    // gives "/a/b/../x".
    if (target.front() == '/') return target;
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? target : path.substr(0, slash + 1) + target;
}

// A closed File or a failed fstat yields a default FileIdentity.
FileIdentity identityOf(const File& file) {
    FileIdentity id;
    struct stat st {};
    if (!file.isOpen() || ::fstat(file.fd(), &st) != 0) return id;
    return identityFromStat(st);
}

File openFolder(const std::string& path, int& cause) {
    return openWith(path, O_RDONLY | O_DIRECTORY, 0, cause);
}

// Any earlier pin is released first, so a failed pin leaves the target empty rather than holding
// the old folder.
bool ReplacementTarget::pin(const std::string& path, int& cause) {
    release();
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // Followed only when the kernel's rule for links in shared folders would follow it,
        // whether or not that rule is on here.
        struct stat holder {};
        // The sticky, world-writable folder check and the owner test mirror the protected-symlinks
        // rule for such folders: a link owned by neither the caller nor the folder's owner is
        // refused.
        if (::stat(parentFolder(path).c_str(), &holder) == 0 && (holder.st_mode & S_ISVTX) != 0 &&
            (holder.st_mode & S_IWOTH) != 0 && st.st_uid != ::geteuid() && st.st_uid != holder.st_uid) {
            cause = EACCES;
            return false;
        }
    }
    const std::string resolved = replacementPath(path);
    File folder = openFolder(parentFolder(resolved), cause);
    if (!folder.isOpen()) return false;
    // The last path component; a name that is empty, "." or ".." would not be a file in the
    // folder.
    std::string name = resolved.substr(resolved.find_last_of('/') == std::string::npos ? 0 : resolved.find_last_of('/') + 1);
    if (name.empty() || name == "." || name == "..") {
        cause = EISDIR;
        return false;
    }
    FileIdentity seen;
    // Looked up relative to the folder descriptor without following links. Anything but a regular
    // file is refused, a link with ELOOP; a missing name is accepted with `seen` marked as not
    // existing.
    if (::fstatat(folder.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISREG(st.st_mode)) {
            cause = S_ISDIR(st.st_mode) ? EISDIR : S_ISLNK(st.st_mode) ? ELOOP : EINVAL;
            return false;
        }
        seen = identityFromStat(st);
    } else if (errno != ENOENT) {
        cause = errno;
        return false;
    }
    // Members are set only after every check passed, so a target whose pin failed stays released.
    folder_ = std::move(folder);
    folderPath_ = parentFolder(resolved);
    name_ = std::move(name);
    seen_ = seen;
    return true;
}

// For an existing file, it is opened for writing without following links and must still be the one
// pin() saw, else ESTALE. For a missing name, a probe file is created exclusively and removed
// again to prove a file can be made there. Either way the folder must also allow writing and
// searching.
bool ReplacementTarget::writable(int& cause) const {
    if (seen_.exists) {
        // Non-blocking and without following links: only the regular file seen is opened.
        int fd = ::openat(folder_.fd(), name_.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            cause = errno;
            return false;
        }
        File opened(fd);
        if (!identityOf(opened).sameFileAs(seen_)) {
            cause = ESTALE;
            return false;
        }
    } else {
        // O_EXCL with O_NOFOLLOW fails if anything, even a link, has appeared at the name since
        // pin().
        int fd = ::openat(folder_.fd(), name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            cause = errno;
            return false;
        }
        ::close(fd);
        ::unlinkat(folder_.fd(), name_.c_str(), 0);
    }
    if (::faccessat(folder_.fd(), ".", W_OK | X_OK, 0) != 0) {
        cause = errno;
        return false;
    }
    return true;
}

// A missing name gives a default identity, which is then compared with the pinned one through
// sameFileAs; any difference is reported as ESTALE.
bool ReplacementTarget::unchanged(int& cause) const {
    struct stat st {};
    FileIdentity now;
    if (::fstatat(folder_.fd(), name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        now = identityFromStat(st);
    } else if (errno != ENOENT) {
        cause = errno;
        return false;
    }
    if (now.sameFileAs(seen_)) return true;
    cause = ESTALE;
    return false;
}

void ReplacementTarget::release() {
    folder_.close();
    folderPath_.clear();
    name_.clear();
    seen_ = FileIdentity();
}

// An empty string is returned when the random source fails, so callers must treat an empty name as
// a failure.
std::string temporaryFileName() {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = "svk" + std::to_string(::getpid()) + "-";
    for (int i = 0; i < 6; ++i) {
        // sizeof counts the closing NUL, so one is taken off to pick among the 62 letters and
        // digits only.
        const auto letter = randomBelow(sizeof kLetters - 1);
        if (!letter) return {};
        name.push_back(kLetters[*letter]);
    }
    return name + ".tmp";
}

// Only names of exactly the temporaryFileName() pattern are considered, and only regular files of
// this user whose process no longer exists are removed.
void removeStaleTemporaryFiles(const File& folder) {
    // A description of its own, so that reading the entries leaves the folder's descriptor alone.
    const int fd = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    DIR* entries = ::fdopendir(fd);
    if (entries == nullptr) {
        ::close(fd);
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        const std::string name = entry->d_name;
        // "svk" PID "-" six characters ".tmp"
        if (name.size() < 15 || name.compare(0, 3, "svk") != 0 || name.compare(name.size() - 4, 4, ".tmp") != 0)
            continue;
        const std::size_t dash = name.find('-', 3);
        // The PID takes at most ten digits (dash no further than index 13), and dash, six letters
        // and ".tmp" are eleven characters: "svk4242-Ab3xYz.tmp" has 18 characters with the dash
        // at 7.
        if (dash == std::string::npos || dash == 3 || dash > 13 || name.size() - dash != 11) continue;
        // Every character between "svk" and the dash must be a digit.
        if (name.find_first_not_of("0123456789", 3) != dash) continue;
        const pid_t pid = static_cast<pid_t>(std::strtol(name.c_str() + 3, nullptr, 10));
        // Files of this process are never touched, even though their PID is alive by definition.
        if (pid <= 0 || pid == ::getpid()) continue;
        struct stat st {};
        if (::fstatat(::dirfd(entries), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        // Only ESRCH proves the process is gone; EPERM means it exists under another user.
        if (::kill(pid, 0) == 0 || errno != ESRCH) continue;  // still running (or not ours to ask)
        ::unlinkat(::dirfd(entries), name.c_str(), 0);
    }
    ::closedir(entries);
}

// With O_TMPFILE the file has no name and `name` stays empty; the caller links it in later with
// nameUnnamedFile. Otherwise a named file is created and `name` returns it.
File createTemporaryFileIn(const File& folder, std::string& name, int& cause) {
    if (file_step_faults::due(cause)) return File();
    name.clear();
    int fd = ::openat(folder.fd(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return File(fd);
    // These three errors mean the filesystem or kernel lacks O_TMPFILE; any other error ends the
    // attempt.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        cause = errno;
        return File();
    }
    // This filesystem cannot make a file without a name.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = temporaryFileName();
        fd = ::openat(folder.fd(), candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            name = std::move(candidate);
            return File(fd);
        }
        // Only a name already taken is worth another random name; other errors end the loop, and
        // after 100 collisions the last EEXIST is reported.
        if (errno != EEXIST) break;
    }
    cause = errno;
    return File();
}

// linkat never replaces an existing name, so this fails with EEXIST when `name` is taken, which
// lets the caller claim the name only while it is free.
bool nameUnnamedFile(const File& file, const File& folder, const std::string& name, int& cause) {
    if (file_step_faults::due(cause)) return false;
    // Linking the descriptor itself needs a privilege; its entry in /proc does not.
    const std::string self = "/proc/self/fd/" + std::to_string(file.fd());
    if (::linkat(AT_FDCWD, self.c_str(), folder.fd(), name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        cause = errno;
        return false;
    }
    return true;
}

// With `noReplace`, RENAME_NOREPLACE makes the rename fail with EEXIST if `to` exists; otherwise
// an existing `to` is replaced in one step.
bool renameInFolders(const File& fromFolder, const std::string& from, const File& toFolder, const std::string& to,
                     bool noReplace, int& cause) {
    if (file_step_faults::due(cause)) return false;
    const int rc = noReplace ? ::renameat2(fromFolder.fd(), from.c_str(), toFolder.fd(), to.c_str(), RENAME_NOREPLACE)
                             : ::renameat(fromFolder.fd(), from.c_str(), toFolder.fd(), to.c_str());
    if (rc != 0) {
        cause = errno;
        return false;
    }
    return true;
}

bool removeInFolder(const File& folder, const std::string& name, int& cause) {
    if (file_step_faults::due(cause)) return false;
    if (::unlinkat(folder.fd(), name.c_str(), 0) != 0) {
        cause = errno;
        return false;
    }
    return true;
}

// The same as the path overload, but against an identity recorded earlier; nothing happens when
// either identity is missing or ownership already matches.
void copyOwnerIfPossible(const File& file, const FileIdentity& like) {
    const FileIdentity have = identityOf(file);
    if (!like.exists || !have.exists || (like.owner == have.owner && like.group == have.group)) return;
    [[maybe_unused]] int ignored = ::fchown(file.fd(), like.owner, like.group);
}

}  // namespace svk
