#pragma once
// Readers for the two shapes of vector files: one record per line (blank-separated fields),
// and KEY=VALUE blocks closed by "END".
#include <map>
#include <string>
#include <vector>

namespace svk::test {

// Non-comment, non-empty lines split at single blanks.
std::vector<std::vector<std::string>> readLineRecords(const std::string& path);

using KeyValueRecord = std::map<std::string, std::string>;
std::vector<KeyValueRecord> readKeyValueRecords(const std::string& path);

}  // namespace svk::test
