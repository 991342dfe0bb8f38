#pragma once
// Replacing a file so that a crash, a full disk or a failed write leaves either the old content
// or the new one whole, never a mix or an empty file.
#include <string>
#include <string_view>

#include "platform/core/files.h"

namespace svk {

// Writes a temporary file beside the target, flushes it to disk, renames it over the target and
// flushes the folder. A symbolic link as target is followed: the file it names is replaced.
// The new file keeps the permission bits of the file it replaces; a new file is readable by its
// owner only (the data files hold passwords).
class AtomicFileWriter {
public:
    // kKeepPermissions: the bits of the file replaced (owner only for a new file); else these bits
    // whatever the replaced file had (an export of passwords is owner-only even over a shared file).
    static constexpr int kKeepPermissions = -1;
    explicit AtomicFileWriter(const std::string& targetPath, int permissions = kKeepPermissions);
    ~AtomicFileWriter();  // removes the temporary file unless it was committed
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the temporary file. False: error() holds the errno value.
    bool open();
    // Appends bytes to the temporary file (after open()).
    bool write(std::string_view bytes);
    // Flushes, renames over the target, flushes the folder. False: the target is unchanged.
    bool commit();

    const std::string& tempPath() const { return tempPath_; }
    const std::string& targetPath() const { return targetPath_; }
    int error() const { return error_; }

private:
    bool fail(int error);

    std::string targetPath_;
    std::string tempPath_;
    int permissions_;
    File file_;
    int error_ = 0;
    bool committed_ = false;
};

// Writes `bytes` as the file `target` pinned, with these permission bits: a temporary file in the
// pinned folder, renamed onto the name only while the name still refers to what pin() saw (and,
// when nothing was there, only while it is still free), so a link planted or a file created in
// the meantime is left alone. 0, or the errno value (EEXIST when the name changed meanwhile).
int writePinnedFileAtomically(const ReplacementTarget& target, std::string_view bytes, int permissions);

// For tests of sequences that replace several files: while one lives, the replacements made on
// its thread after the first `succeeding` ones fail with `error` before their rename (the target
// is left as it was), as a full disk would make them fail; `once`: only the next one fails, as
// a passing fault would.
class AtomicWriteFailureForTests {
public:
    AtomicWriteFailureForTests(int succeeding, int error, bool once = false);
    ~AtomicWriteFailureForTests();
    AtomicWriteFailureForTests(const AtomicWriteFailureForTests&) = delete;
    AtomicWriteFailureForTests& operator=(const AtomicWriteFailureForTests&) = delete;
    // Replacements that failed because of it so far.
    int failures() const;
};

// The whole replacement in one call: 0 on success, else the errno value of the failure.
int writeFileAtomically(const std::string& path, std::string_view bytes,
                        int permissions = AtomicFileWriter::kKeepPermissions);

}  // namespace svk
