#pragma once
// The parameters of a file job, filled by a page on the user-interface thread, and the checks a
// page runs before it starts a job. A job copies the parameters when it is made and takes over
// the open source file; from then on only the user-interface thread touches FileJob: the job sets
// its running flag when it starts and clears the flag with the other fields when its owner
// collects it after its end.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/files.h"

namespace svk {

// Larger sources are refused: every offset of a job fits in a signed 32-bit number.
inline constexpr std::int64_t kMaxFileJobBytes = 2'000'000'000;
// ReadFileHeader looks at most this far into a file; every header is shorter.
inline constexpr std::size_t kFileHeaderLimit = 256;

struct FileJob {
    std::string sourcePath;
    std::string targetPath;      // may equal sourcePath: the job then replaces the source
    std::string headerText;      // encryption: the header up to the passes' "*" or the check value
    std::int32_t bodyStart = 0;  // decryption: header length of the file
    std::int32_t padCount = 0;   // decryption: filler bytes to cut off
    std::int32_t passes = 0;     // decryption: passes from the header
    // Decryption: the header has no check value, so the filler must decrypt to zero bytes, as we
    // write it, before anything is replaced; off once the user chose to decrypt such a file anyway.
    bool checkFiller = false;
    // Atomic so that any thread may read them; written on the user-interface thread only.
    std::atomic<std::int32_t> encryptionRunning{0};
    std::atomic<std::int32_t> decryptionRunning{0};
    File sourceFile;  // left open (and locked) by a successful pre-check, until a job takes it
    // Fixed by a successful pre-check, until a job takes it: the result goes there only while the
    // target's name still refers to what the pre-check saw.
    ReplacementTarget target;

    // Opens the source exclusively (for reading and writing when the job replaces it), fixes the
    // target and tests that it can be written (an existing target must be a regular file), checks
    // the size. Reports and returns false on failure; on success sourceFile and target stay for
    // the job.
    bool PrecheckFileJob();
    // After a successful pre-check: how many other names (hard links) the source has. A job that
    // replaces its source leaves them with the old content, since the result is a new file.
    std::int64_t otherNamesOfSource() const;
    // Up to 256 bytes from the start of sourceFile, up to the first zero byte.
    std::string ReadFileHeader();
};

}  // namespace svk
