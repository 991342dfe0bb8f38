#pragma once
// The key texts of the encrypted stored-passwords file: the verifier, storeKey and storeIv, each
// D(H(password), H(salt), seed) with the salts and seeds of settings.dat.
#include <cstdint>
#include <string>

namespace svk {

// D(passwordDigest, Sha256Hex(salt), seed). The seeds are kept unsigned in settings.dat and
// used as signed.
std::string deriveStoreText(const std::string& passwordDigest, const std::string& salt, std::uint32_t seed);

}  // namespace svk
