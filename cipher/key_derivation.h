#pragma once
// Turning a password into key material: salts, mixing of digest texts, derived key texts.
#include <cstdint>
#include <string>
#include <string_view>

namespace svk {

// Six characters: digit, capital, small, digit, capital, small (from the uniform generator).
std::string MakeSalt();
// Interleaves A and B (B replaced by A when their lengths differ) and shuffles with the seed.
std::string MixDigests(std::string_view a, std::string_view b, std::int32_t seed);
// Sha256Hex of MixDigests(passwordDigest, saltDigest, seed).
std::string DeriveKeyText(std::string_view passwordDigest, std::string_view saltDigest, std::int32_t seed);
// True when Sha256Hex(entered) equals the stored digest text exactly.
bool CheckPasswordDigest(std::string_view entered, std::string_view storedDigest);

}  // namespace svk
