#pragma once
// A file job between its checks and its end: the open (and locked) source, the pinned target and
// the job's parameters, in one object that can only be moved. The pre-check makes it; the
// question steps and the key preparation fill its parameters; the job takes it over when it is
// made. Whoever holds it last closes the source and releases the target's folder, by letting it
// go: a path that stops before a job starts needs no clean-up of its own.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/files.h"

namespace svk {

// Larger sources are refused: every offset of a job fits in a signed 32-bit number.
inline constexpr std::int64_t kMaxFileJobBytes = 2'000'000'000;
// ReadFileHeader looks at most this far into a file; every header is shorter.
inline constexpr std::size_t kFileHeaderLimit = 256;

// Why a pre-check refused, for the front end to say.
enum class FileCheckStatus {
    Ok,
    SourceNotOpened,  // `cause`: the OS error number
    TargetRefused,    // the target cannot be written, or changed between two looks; `cause`
    SourceNotSized,   // the source's length could not be had; `cause`
    TooLarge,         // above kMaxFileJobBytes
};

struct FileCheck {
    FileCheckStatus status = FileCheckStatus::Ok;
    int cause = 0;     // the OS error number, where there is one
    std::string path;  // the file the status is about
};

// The message of a refused pre-check (empty for Ok), the same on every front end.
std::string fileCheckText(const FileCheck& check);

class FileJob {
public:
    FileJob() = default;
    FileJob(FileJob&&) noexcept = default;
    FileJob& operator=(FileJob&&) noexcept = default;
    FileJob(const FileJob&) = delete;
    FileJob& operator=(const FileJob&) = delete;
    ~FileJob();

    const std::string& sourcePath() const { return sourcePath_; }
    const std::string& targetPath() const { return targetPath_; }  // may equal sourcePath
    File& source() { return source_; }
    const File& source() const { return source_; }
    ReplacementTarget& target() { return target_; }
    const ReplacementTarget& target() const { return target_; }

    // True when the job would replace its source: the same path, or another name of the same file.
    bool replacesSource() const;
    // True when the job's result would take the place of a file that exists: its source, or an
    // existing target.
    bool replacesExistingFile() const;
    // Points the job at `path` instead, which must not exist yet (pinned and tested as the
    // pre-check does), so that a result that cannot be checked replaces nothing. The source stays
    // open. False with `check` saying why; the job is unchanged then.
    bool retargetToNewFile(const std::string& path, FileCheck& check);
    // The target the job was given before retargetToNewFile; empty when it kept it.
    const std::string& intendedTargetPath() const { return intendedTargetPath_; }
    // How many other names (hard links) the source has. A job that replaces its source leaves
    // them with the old content, since the result is a new file.
    std::int64_t otherNamesOfSource() const;
    // Up to 256 bytes from the start of the source, up to the first zero byte.
    std::string ReadFileHeader() const;

    // Encryption in the compatible format: the header up to the passes' "*" (wiped by the job).
    std::string headerText;
    // Decryption in the compatible format, from the header.
    std::int32_t bodyStart = 0;
    std::int32_t padCount = 0;
    std::int32_t passes = 0;
    // The header has no check value, so the filler must decrypt to zero bytes, as we write it,
    // before anything is replaced; off once the user chose to decrypt such a file anyway.
    bool checkFiller = false;

private:
    friend std::optional<FileJob> PrecheckFileJob(const std::string&, const std::string&, FileCheck&);

    std::string sourcePath_;
    std::string targetPath_;
    std::string intendedTargetPath_;
    File source_;
    // Fixed by the pre-check: the result goes there only while the target's name still refers to
    // what the pre-check saw.
    ReplacementTarget target_;
};

// Opens the source exclusively (for reading and writing when the job replaces it), fixes the
// target and tests that it can be written (an existing target must be a regular file), checks
// the size. The job on success; otherwise nullopt with `check` saying why, nothing left open.
std::optional<FileJob> PrecheckFileJob(const std::string& sourcePath, const std::string& targetPath,
                                               FileCheck& check);

}  // namespace svk
