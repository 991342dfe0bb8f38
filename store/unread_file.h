#pragma once
// A data file that was present at start-up but not taken into memory (unreadable, damaged, or
// skipped because settings.dat was missing) is kept under a dated name beside it before the
// first save would overwrite it.
#include <optional>
#include <string>

namespace svk {

// "<path>.YYYYMMDD-HHMMSS.bak" (with "-2", "-3", ... when taken). Returns the name used, or
// nullopt with the errno value in `error`; the file itself is never changed.
std::optional<std::string> keepUnreadFile(const std::string& path, int& error);

}  // namespace svk
