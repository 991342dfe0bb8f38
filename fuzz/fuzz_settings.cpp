// Any bytes as settings.dat: no crash, no read past the input, and a file that reads whole is
// written back to bytes that read as the same settings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "store/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    svk::SettingsReadResult read = svk::readSettingsBytes(input);
    if (read.status != svk::SettingsReadStatus::Complete) return 0;
    std::string written = svk::writeSettingsBytes(read.values);
    if (written.size() > size) std::abort();  // strings only shrink (cut at a zero byte)
    svk::SettingsReadResult again = svk::readSettingsBytes(written);
    if (again.status != svk::SettingsReadStatus::Complete || !(again.values == read.values)) std::abort();
    return 0;
}
