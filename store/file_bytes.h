#pragma once
// Whole small files in and out of memory, with the errno value of a failure.
#include <cstddef>
#include <string>

namespace svk {

// The data files are small; anything beyond this is not one of ours.
inline constexpr std::size_t kMaxDataFileSize = 256u << 20;

// True when something (a file or a folder) exists at the path.
bool pathExists(const std::string& path);
// True when both paths name the same existing file.
bool sameFile(const std::string& a, const std::string& b);
// Joins a folder (with or without a trailing "/") and a file name.
std::string pathInFolder(const std::string& folder, const std::string& name);

// Reads the whole file into `out`. 0, or the errno value (EFBIG beyond maxSize).
int readWholeFile(const std::string& path, std::string& out, std::size_t maxSize = kMaxDataFileSize);

}  // namespace svk
