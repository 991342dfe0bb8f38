/*
 * Turns the three update keys of the configuration into UpdateCheckSettings. Each value is read
 * with its built-in default, and values that isPlaceholderAddress accepts are left empty. The
 * server value goes through parseServerAddress to split off a port.
 */
#include "update/update_config.h"

#include <cctype>

#include "cipher/encrypted_text.h"
#include "store/app_config.h"

namespace svk {

std::string defaultUpdateServer() { return SVK_UPDATE_SERVER; }
std::string defaultUpdateHost() { return SVK_UPDATE_HOST; }
std::string defaultUpdateWeb() { return SVK_UPDATE_WEB; }

std::optional<ServerAddress> parseServerAddress(std::string_view text) {
    ServerAddress address;
    std::string_view rest;
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        // An unclosed bracket or empty brackets "[]" are refused.
        if (close == std::string_view::npos || close == 1) return std::nullopt;
        address.name = std::string(text.substr(1, close - 1));
        rest = text.substr(close + 1);
        // Anything after "]" must start a port: "[::1]x" is refused, while "[::1]:8080" gives name
        // "::1" and port 8080.
        if (!rest.empty() && rest.front() != ':') return std::nullopt;
    } else {
        const std::size_t colon = text.find(':');
        // More than one colon without brackets: an IPv6 address without a port.
        if (colon != std::string_view::npos && text.find(':', colon + 1) == std::string_view::npos) {
            address.name = std::string(text.substr(0, colon));
            // rest keeps the colon, so "host:" reaches the port check with no digits and is
            // refused.
            rest = text.substr(colon);
        } else {
            address.name = std::string(text);
        }
    }
    if (address.name.empty() || address.name.find_first_of(" \t\r\n/") != std::string::npos) return std::nullopt;
    if (!rest.empty()) {
        const std::string_view digits = rest.substr(1);
        // At most five digits bounds the value at 99999 before the range test, which then refuses
        // "0" and "70000".
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string_view::npos)
            return std::nullopt;
        const std::int32_t port = ParseDecimalNumber(digits);
        if (port < 1 || port > 65535) return std::nullopt;
        address.port = static_cast<std::uint16_t>(port);
    }
    return address;
}

bool isPlaceholderAddress(std::string_view value) {
    // The host part, without a port, a path or a final dot, in small letters.
    std::string_view part = value.substr(0, value.find_first_of(":/"));
    while (!part.empty() && part.back() == '.') part.remove_suffix(1);
    std::string host(part);
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // "Invalid", "host.invalid." and ":8080" (an empty host) all count as placeholders;
    // "invalid.example" does not.
    return host.empty() || host == "invalid" || host.ends_with(".invalid");
}

UpdateCheckSettings updateSettingsFrom(const AppConfig& config, std::string productName, std::string configPath) {
    UpdateCheckSettings settings;
    settings.productName = std::move(productName);
    settings.configPath = std::move(configPath);
    const std::string server = config.get(kUpdateServerKey, defaultUpdateServer());
    // The placeholder test runs before parsing, so "x.invalid:80" leaves the server empty instead
    // of becoming a name.
    if (isPlaceholderAddress(server)) {
        // Not configured: the server name stays empty.
    } else if (std::optional<ServerAddress> address = parseServerAddress(server)) {
        settings.serverName = address->name;
        settings.port = address->port;
    } else {
        settings.serverName = server;
    }
    // Placeholders stay empty: the check then names the server instead.
    settings.requestHost = config.get(kUpdateHostKey, defaultUpdateHost());
    if (isPlaceholderAddress(settings.requestHost)) settings.requestHost.clear();
    settings.webAddress = config.get(kUpdateWebKey, defaultUpdateWeb());
    if (isPlaceholderAddress(settings.webAddress)) settings.webAddress.clear();
    return settings;
}

}  // namespace svk
