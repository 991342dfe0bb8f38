#pragma once
// Where the update check goes: the keys update.server (HOST or HOST:PORT, an IPv6 address in
// brackets), update.host (the request host) and update.web (the maker's web address shown in
// the texts) of Silvervaultkeeperstudio.conf, each with a default chosen when the program was
// built (CMake options SVK_UPDATE_SERVER, SVK_UPDATE_HOST, SVK_UPDATE_WEB). The defaults are
// empty until a real update server exists: then no server is configured, and the check says so
// instead of trying a name that cannot resolve. Names under the reserved ".invalid" (which never
// resolve) count as placeholders, not as a server.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "update/update_check.h"

namespace svk {

class AppConfig;

inline constexpr char kUpdateServerKey[] = "update.server";
inline constexpr char kUpdateHostKey[] = "update.host";
inline constexpr char kUpdateWebKey[] = "update.web";

// The defaults built in.
std::string defaultUpdateServer();
std::string defaultUpdateHost();
std::string defaultUpdateWeb();

struct ServerAddress {
    std::string name;
    std::uint16_t port = 80;
};

// "HOST", "HOST:PORT", "[IPV6]" or "[IPV6]:PORT" with a port of 1 to 65535; nullopt otherwise.
std::optional<ServerAddress> parseServerAddress(std::string_view text);

// True for an empty value and for a name under ".invalid": no address at all.
bool isPlaceholderAddress(std::string_view value);

// The settings from the configuration read from `configPath` (defaults for missing keys;
// placeholders left empty). A server value that is not an address is used as a name as it stands,
// so the check reports that it cannot connect.
UpdateCheckSettings updateSettingsFrom(const AppConfig& config, std::string productName, std::string configPath);

}  // namespace svk
