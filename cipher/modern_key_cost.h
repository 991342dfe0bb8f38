#pragma once
// A modern header may ask for Argon2 parameters far above what our writer uses (up to 1 GiB and
// ten passes are in the format's range). Each try of a password then costs that time and memory,
// and a failed try invites another one. Such a header is told to the user before any key is
// derived, and the user may decline: the page asks, the hot keys refuse, the command-line
// companion wants --force.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cipher/modern_header.h"
#include "cipher/modern_messages.h"

namespace svk {

// Beyond these a header is far above kModernWriterParameters (64 MiB, 3 passes).
inline constexpr std::uint32_t kModernModestMemoryKiB = 256 * 1024;
inline constexpr std::uint32_t kModernModestPasses = 10;

inline constexpr char kModernKeyCostQuestion[] = "Derive the key anyway?";
inline constexpr char kModernKeyCostHotKeys[] =
    "The hot keys do not derive such a key. Decrypt it on the Decryption page if you trust it.";

bool modernKeyCostIsHigh(const ModernParameters& parameters);

// "This file asks for 1024 MiB of memory and 4 passes to derive its key, far more than this program
// uses (64 MiB and 3 passes). Every try of a password takes that memory and may take long."
std::string modernKeyCostText(const ModernParameters& parameters, ModernSubject subject);

// The text above when the modern header at the start of `data` asks that much; nullopt otherwise
// (also for data that is not the modern format).
std::optional<std::string> modernKeyCostWarning(std::string_view data, ModernSubject subject);

}  // namespace svk
