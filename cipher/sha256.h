#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace svk {

// SHA-256 of the bytes, as 64 upper-case hexadecimal digits.
std::string Sha256Hex(std::string_view text);

// The raw 32-byte digest.
void Sha256(const void* data, std::size_t size, std::uint8_t digest[32]);

}  // namespace svk
