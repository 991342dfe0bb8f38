#pragma once
// The parameters of a file job, shared by the pages, the job threads and the main window, and the
// checks a page runs before it starts a job.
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
    std::atomic<std::int32_t> encryptionRunning{0};
    std::atomic<std::int32_t> decryptionRunning{0};
    File sourceFile;  // left open (and locked) by a successful pre-check
    File targetFile;  // the target while the pre-check tests it

    // Opens the source exclusively (for reading and writing when the job replaces it), tests
    // that the target can be written, checks the size. Reports and returns false on failure;
    // on success sourceFile stays open for the job.
    bool PrecheckFileJob();
    // Up to 256 bytes from the start of sourceFile, up to the first zero byte.
    std::string ReadFileHeader();
};

}  // namespace svk
