/*
 * Derives one key text from a password digest, a salt and a seed by hashing the salt and handing
 * all three to DeriveKeyText.
 */
#include "store/store_keys.h"

#include "cipher/key_derivation.h"
#include "cipher/secure_wipe.h"
#include "cipher/sha256.h"

namespace svk {

std::string deriveStoreText(const std::string& passwordDigest, const std::string& salt, std::uint32_t seed) {
    std::string saltDigest = Sha256Hex(salt);
    std::string derived = DeriveKeyText(passwordDigest, saltDigest, static_cast<std::int32_t>(seed));
    secureWipe(saltDigest);
    return derived;
}

}  // namespace svk
