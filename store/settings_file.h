#pragma once
// The bytes of settings.dat: a 41-byte header, then the settings in a fixed order.
#include <string>
#include <string_view>

#include "store/persisted_settings.h"

namespace svk {

// The 40 characters of the header; the file holds them followed by one zero byte.
inline constexpr std::string_view kSettingsHeader = "Silvervaultkeeperstudio settings.dat 3.0";
inline constexpr std::size_t kSettingsHeaderSize = 41;

enum class SettingsReadStatus { Complete, WrongHeader, Damaged };

struct SettingsReadResult {
    SettingsReadStatus status = SettingsReadStatus::Damaged;
    PersistedSettings values;  // meaningful when Complete
    std::string problem;       // what is wrong when Damaged
};

SettingsReadResult readSettingsBytes(std::string_view bytes);
std::string writeSettingsBytes(const PersistedSettings& values);

}  // namespace svk
