#pragma once
// The one way the program reaches files: exclusive open, create or truncate, whole and positioned
// reads and writes, length, unique temporary names, real paths. Nothing else opens, reads, writes
// or resolves a path by hand. Every failing call leaves the cause number (the errno value) in
// `cause`, never 0; that number is what the user sees in "open error %d".
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace svk {

// An open file descriptor, closed with the object.
class File {
public:
    File() = default;
    explicit File(int fd) : fd_(fd) {}
    File(File&& other) noexcept : fd_(other.release()) {}
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() { close(); }

    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    void close();
    // Closes and says whether the last writes reached the file (some file systems report a
    // failed write only here).
    bool close(int& cause);
    int release();

private:
    int fd_ = -1;
};

enum class FileAccess { Read, ReadWrite };

// The data files and records the program reads whole are small; anything longer is not one of ours.
inline constexpr std::size_t kMaxDataFileSize = 256u << 20;

// Opens an existing file for reading (not locked). A folder fails with EISDIR.
File openForReading(const std::string& path, int& cause);

// Opens an existing regular file and takes an exclusive lock on it without waiting; a file locked
// by another job or program fails with EWOULDBLOCK. A folder fails with EISDIR, any other kind of
// non-regular file with EINVAL.
File openExclusive(const std::string& path, FileAccess access, int& cause);
// Opens an existing file for writing without changing it (tests that it could be overwritten).
File openExistingForWriting(const std::string& path, int& cause);
// Creates a new file that must not exist yet.
File createNewFile(const std::string& path, int& cause);
// Creates the file, or empties an existing one.
File createOrTruncate(const std::string& path, int& cause);
// Creates an empty file named `prefix`, six random characters and `suffix` in `folder`, readable
// and writable by the owner only, and returns it open for reading and writing; `name` receives
// its full path.
File createUniqueFile(const std::string& folder, const std::string& prefix, const std::string& suffix,
                      std::string& name, int& cause);
// The same with a name ending in ".tmp", as the file jobs' temporary files have.
File createUniqueTempFile(const std::string& folder, std::string& name, int& cause);

// Opens a lock file for reading and writing, creating it (owner-only) when `create`; a symbolic
// link is refused (ELOOP), so nobody can point the lock at another file.
File openLockFile(const std::string& path, bool create, int& cause);
enum class LockKind { Shared, Exclusive };
// Takes an advisory lock without waiting (EWOULDBLOCK while another holds one that excludes it);
// it is released with the file.
bool tryLockFile(const File& file, LockKind kind, int& cause);

// True for a regular file; false with EINVAL for anything else (a folder: EISDIR).
bool isRegularFile(const File& file, int& cause);

// Length in bytes, or -1.
std::int64_t fileLength(const File& file, int& cause);
bool setFileLength(const File& file, std::int64_t length, int& cause);

// Reads from the current position to the end: files, pipes and terminals alike. More than
// `maxSize` bytes fail with EFBIG; on a failure `out` is wiped and empty.
bool readAll(int fd, std::string& out, std::size_t maxSize, int& cause);
inline bool readAll(const File& file, std::string& out, std::size_t maxSize, int& cause) {
    return readAll(file.fd(), out, maxSize, cause);
}
// Writes every byte at the current position. A write that makes no progress fails with ENOSPC.
bool writeAll(int fd, std::string_view bytes, int& cause);
inline bool writeAll(const File& file, std::string_view bytes, int& cause) {
    return writeAll(file.fd(), bytes, cause);
}
// The whole file at `path` in `out` (EFBIG beyond maxSize, EISDIR for a folder); on a failure
// `out` is empty.
bool readWholeFile(const std::string& path, std::string& out, int& cause, std::size_t maxSize = kMaxDataFileSize);

// The same for a data file that must be a regular file: anything else (a named pipe that would
// hang the reader, a device) fails with EINVAL, a folder with EISDIR, without waiting.
bool readWholeRegularFile(const std::string& path, std::string& out, int& cause,
                          std::size_t maxSize = kMaxDataFileSize);

// Reads up to `size` bytes at `offset`; `got` is less than `size` only at the end of the file.
bool readAt(const File& file, void* buffer, std::size_t size, std::int64_t offset, std::size_t& got,
            int& cause);
// Writes all `size` bytes at `offset`.
bool writeAt(const File& file, const void* buffer, std::size_t size, std::int64_t offset, int& cause);
// Gives the file room for `length` bytes (and that length) without writing them, so that later
// writes into it only copy; false where the filesystem cannot (the writes then find room as they
// go) or there is no room (the writes then report it).
bool reserveFileSpace(const File& file, std::int64_t length);
// Forces the file's data to the disk.
bool syncFile(const File& file, int& cause);
// Writes `length` bytes of the file's data from `offset` to the disk and waits for them, so that a
// long flush can be done (and shown) piece by piece; syncFile still follows for the rest.
bool syncFileRange(const File& file, std::int64_t offset, std::int64_t length, int& cause);

// True when something exists at the path; a symbolic link counts itself, not where it points.
bool fileExists(const std::string& path);
// True when something (a file or a folder) exists where the path leads.
bool pathExists(const std::string& path);
// True when both paths lead to the same existing file.
bool sameFile(const std::string& a, const std::string& b);
bool removeFile(const std::string& path, int& cause);
// Replaces `to` by `from` in one step (both on one filesystem; EXDEV otherwise).
bool renameFile(const std::string& from, const std::string& to, int& cause);
// A second name for an existing file; an existing `to` fails with EEXIST.
bool linkFile(const std::string& from, const std::string& to, int& cause);

// What a name referred to when it was looked at: nothing, or the file with this device, inode and
// type (and its permission bits, owner and number of names then). The type tells a link planted
// under the number of a removed file from that file.
struct FileIdentity {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint32_t type = 0;
    int permissions = -1;
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
    std::int64_t links = 0;
    bool sameFileAs(const FileIdentity& other) const {
        return exists == other.exists &&
               (!exists || (device == other.device && inode == other.inode && type == other.type));
    }
};
FileIdentity identityOf(const File& file);

// Opens a folder to work relative to it (the folder stays the same one if its path is renamed).
File openFolder(const std::string& path, int& cause);

// The place where a result replaces a file, or creates it, fixed when it is checked: the folder is
// held open and the name looked at in it without following links, so that a link or folder planted
// or renamed in the path afterwards cannot redirect the result.
class ReplacementTarget {
public:
    // Resolves `path` as replacing it does (a link is followed, also a dangling one), opens its
    // folder and looks at the name. Refused: anything that exists but is not a regular file
    // (EISDIR for a folder, EINVAL otherwise; ELOOP for a link that leads to another link that
    // leads nowhere), and a link in a folder that others may write to (sticky and world-writable,
    // like /tmp) that belongs neither to the user nor to the folder's owner (EACCES).
    bool pin(const std::string& path, int& cause);
    bool pinned() const { return folder_.isOpen(); }
    // Whether the file can be replaced: an existing one opens for writing, a new one can be
    // created (it is removed again), and entries of the folder can be created and removed.
    bool writable(int& cause) const;
    // True while the name refers to what pin() saw (or is still absent); ESTALE otherwise.
    bool unchanged(int& cause) const;
    const File& folder() const { return folder_; }
    const std::string& folderPath() const { return folderPath_; }
    const std::string& name() const { return name_; }
    const FileIdentity& seen() const { return seen_; }
    void release();

private:
    File folder_;
    std::string folderPath_;
    std::string name_;
    FileIdentity seen_;
};

// A temporary file in `folder`, readable and writable by the owner only. It has no name, so it
// vanishes with the process whatever ends it; `name` is empty then. Where the filesystem cannot
// make such a file, it is a named one (see temporaryFileName()) and `name` says which.
File createTemporaryFileIn(const File& folder, std::string& name, int& cause);
// Gives a file made without a name the name `name` in `folder`; EEXIST when the name is taken.
bool nameUnnamedFile(const File& file, const File& folder, const std::string& name, int& cause);
// A fresh name for a temporary file: "svk", the process number, "-", six random characters, ".tmp".
// Empty when the system has no random source (a file of that name cannot be made, so whatever
// tries fails with a cause).
std::string temporaryFileName();
// Removes from `folder` the temporary files (named as temporaryFileName() makes them) of the user's
// processes that no longer run: a process killed in the instant its result had a name of its own.
void removeStaleTemporaryFiles(const File& folder);
// Renames `from` in `fromFolder` to `to` in `toFolder`. `noReplace`: an existing `to` is left
// alone and fails with EEXIST.
bool renameInFolders(const File& fromFolder, const std::string& from, const File& toFolder, const std::string& to,
                     bool noReplace, int& cause);
bool removeInFolder(const File& folder, const std::string& name, int& cause);
// Gives the file the owner and group of `like` when they differ (possible only with privileges;
// a refusal is ignored).
void copyOwnerIfPossible(const File& file, const FileIdentity& like);

// The permission bits (07777) of an existing file, or -1.
int filePermissions(const std::string& path);
// The permission bits a newly created file gets: 0666 without the process's umask.
int defaultNewFilePermissions();
// The permission bits a new copy of a file with `sourcePermissions` gets: its read, write and
// execute bits without the process's umask (as a plain copy has them; no set-id bits).
int copyPermissions(int sourcePermissions);
bool setFilePermissions(const File& file, int permissions, int& cause);
// Gives the file the owner and group of `path` when they differ (possible only with privileges;
// a refusal is ignored).
void copyOwnerIfPossible(const File& file, const std::string& path);

// The path with symbolic links and "." / ".." resolved, when the file exists; else the path itself.
std::string resolvedPath(const std::string& path);
// The file that replacing `path` replaces: a symbolic link is followed, also one whose target does
// not exist yet; any other path is itself.
std::string replacementPath(const std::string& path);

}  // namespace svk
