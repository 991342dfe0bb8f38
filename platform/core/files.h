#pragma once
// Files for the file jobs and data files: exclusive open, create or truncate, positioned reads and
// writes, length, unique temporary names, atomic replacement. Every failing call leaves the cause
// number (the errno value) in `cause`; that number is what the user sees in "open error %d".
#include <cstddef>
#include <cstdint>
#include <string>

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
    int release();

private:
    int fd_ = -1;
};

enum class FileAccess { Read, ReadWrite };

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
// Creates an empty file with a unique name ending in ".tmp" in `folder`, readable and writable by
// the owner only, and returns it open for reading and writing; `name` receives its full path.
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

// Reads up to `size` bytes at `offset`; `got` is less than `size` only at the end of the file.
bool readAt(const File& file, void* buffer, std::size_t size, std::int64_t offset, std::size_t& got,
            int& cause);
// Writes all `size` bytes at `offset`.
bool writeAt(const File& file, const void* buffer, std::size_t size, std::int64_t offset, int& cause);
// Forces the file's data to the disk.
bool syncFile(const File& file, int& cause);

bool fileExists(const std::string& path);
bool removeFile(const std::string& path, int& cause);
// Replaces `to` by `from` in one step (both on one filesystem; EXDEV otherwise).
bool renameFile(const std::string& from, const std::string& to, int& cause);

// The permission bits (07777) of an existing file, or -1.
int filePermissions(const std::string& path);
// The permission bits a newly created file gets: 0666 without the process's umask.
int defaultNewFilePermissions();
bool setFilePermissions(const File& file, int permissions, int& cause);
// Gives the file the owner and group of `path` when they differ (possible only with privileges;
// a refusal is ignored).
void copyOwnerIfPossible(const File& file, const std::string& path);

// The path with symbolic links and "." / ".." resolved, when the file exists; else the path itself.
std::string resolvedPath(const std::string& path);

}  // namespace svk
