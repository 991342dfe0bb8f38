#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace svk {

// Standard alphabet, "=" padding, one line.
std::string Base64Encode(const void* data, std::size_t size);
// Lenient: every character outside the alphabet is skipped; never fails.
std::string Base64Decode(std::string_view text);

}  // namespace svk
