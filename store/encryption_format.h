#pragma once
// The format new encryptions are written in: "compatible" (every installation reads it; the
// default) or "modern" (Argon2id and AES-256-GCM, which detects a wrong password and any change).
// The choice is the key "format" of Silvervaultkeeperstudio.conf, so that settings.dat keeps the
// layout other installations share. Decryption never looks at it: it tells the format by the data.
#include <optional>
#include <string>
#include <string_view>

#include "store/app_config.h"

namespace svk {

enum class EncryptionFormat { Compatible, Modern };

inline constexpr char kFormatKey[] = "format";
inline constexpr char kFormatCompatible[] = "compatible";
inline constexpr char kFormatModern[] = "modern";

// "compatible" or "modern"; nullopt for anything else.
std::optional<EncryptionFormat> parseEncryptionFormat(std::string_view name);
const char* encryptionFormatName(EncryptionFormat format);

// The choice in `config`: compatible when the key is missing or holds anything else.
EncryptionFormat chosenEncryptionFormat(const AppConfig& config);
// The same from the configuration file of `folder` (a missing or unreadable file: compatible).
EncryptionFormat chosenEncryptionFormat(const std::string& folder);
// Sets the key in `config` (save it with AppConfig::save).
void chooseEncryptionFormat(AppConfig& config, EncryptionFormat format);

}  // namespace svk
