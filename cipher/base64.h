#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace svk {

// Standard alphabet, "=" padding, one line.
std::string Base64Encode(const void* data, std::size_t size);
// Lenient: every character outside the alphabet is skipped; never fails.
std::string Base64Decode(std::string_view text);
// Strict: only the alphabet, in groups of four, "=" only to pad the last group, and the bits the
// padding leaves over all zero (as an encoder writes them); nullopt otherwise.
std::optional<std::string> Base64DecodeStrict(std::string_view text);

}  // namespace svk
