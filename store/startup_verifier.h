#pragma once
// The start-up password under the modern format: an Argon2id verifier with a random salt, kept in
// Silvervaultkeeperstudio.conf as
//   argon2id:PASSES:MEMORY_KIB:LANES:SALT:HASH   (salt 16 bytes, hash 32 bytes, in hexadecimal)
// so that a copy of the files costs a full key derivation per guess, where the compatible field
// of settings.dat is one unsalted SHA-256.
#include <optional>
#include <string>
#include <string_view>

#include "cipher/modern_header.h"

namespace svk {

// nullopt when the random source or the derivation fails.
std::optional<std::string> makeStartupVerifier(std::string_view password,
                                               const ModernParameters& parameters = kModernWriterParameters);

// True when `password` reproduces the verifier. A verifier that is not of the form above, or asks
// for more than the modest bound of modern_key_cost.h, accepts no password (and derives nothing).
bool checkStartupVerifier(std::string_view password, std::string_view verifier);

// 8 characters of the verifier's hash, for the Settings page's placeholder.
std::string startupVerifierPlaceholder(std::string_view verifier);

}  // namespace svk
