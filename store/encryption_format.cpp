/*
 * Converts between EncryptionFormat and the names stored under the configuration key, falling back
 * to Compatible whenever the key is missing or holds anything but an exact name.
 */
#include "store/encryption_format.h"

namespace svk {

std::optional<EncryptionFormat> parseEncryptionFormat(std::string_view name) {
    if (name == kFormatCompatible) return EncryptionFormat::Compatible;
    if (name == kFormatModern) return EncryptionFormat::Modern;
    return std::nullopt;
}

const char* encryptionFormatName(EncryptionFormat format) {
    // Every value other than Modern is named "compatible", so naming and parsing round-trip for
    // both formats.
    return format == EncryptionFormat::Modern ? kFormatModern : kFormatCompatible;
}

EncryptionFormat chosenEncryptionFormat(const AppConfig& config) {
    const std::optional<std::string> value = config.get(kFormatKey);
    if (!value) return EncryptionFormat::Compatible;
    // Matching is exact, so "Modern" or " modern" also yield Compatible.
    return parseEncryptionFormat(*value).value_or(EncryptionFormat::Compatible);
}

EncryptionFormat chosenEncryptionFormat(const std::string& folder) {
    AppConfig config;
    config.load(appConfigPath(folder));  // on a failure it is empty: the default applies
    return chosenEncryptionFormat(config);
}

void chooseEncryptionFormat(AppConfig& config, EncryptionFormat format) {
    config.set(kFormatKey, encryptionFormatName(format));
}

}  // namespace svk
