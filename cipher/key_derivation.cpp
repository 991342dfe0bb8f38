/*
 * Builds salts and derived key texts. MakeSalt draws six characters from the uniform generator.
 * MixDigests seeds that generator, interleaves two digest texts and shuffles them, and
 * DeriveKeyText hashes the shuffle. CheckPasswordDigest compares a fresh digest with a stored one,
 * and each intermediate buffer is wiped before it goes.
 */
#include "cipher/key_derivation.h"

#include "cipher/secure_wipe.h"
#include "cipher/sha256.h"
#include "cipher/uniform.h"

namespace svk {

std::string MakeSalt() {
    std::string salt;
    for (int round = 0; round < 2; ++round) {
        salt.push_back(static_cast<char>('0' + DrawUniform(10)));
        salt.push_back(static_cast<char>('A' + DrawUniform(26)));
        salt.push_back(static_cast<char>('a' + DrawUniform(26)));
    }
    return salt;
}

std::string MixDigests(std::string_view a, std::string_view b, std::int32_t seed) {
    SeedUniform(seed);
    // Unequal lengths drop b entirely: a = "xy" with b = "abc" gives the pool "xxyy".
    if (b.size() != a.size()) b = a;
    std::string pool;
    pool.reserve(2 * a.size());
    keepOutOfSwap(pool);
    for (std::size_t i = 0; i < a.size(); ++i) {
        pool.push_back(a[i]);
        pool.push_back(b[i]);
    }
    std::string out;
    out.reserve(pool.size());
    keepOutOfSwap(out);
    // Each pass moves one drawn character out and closes the gap, so out is a permutation of pool,
    // every character used exactly once.
    while (!pool.empty()) {
        int p = DrawUniform(static_cast<int>(pool.size()));
        out.push_back(pool[static_cast<std::size_t>(p)]);
        pool.erase(static_cast<std::size_t>(p), 1);
    }
    secureWipe(pool);
    return out;
}

std::string DeriveKeyText(std::string_view passwordDigest, std::string_view saltDigest, std::int32_t seed) {
    std::string mixed = MixDigests(passwordDigest, saltDigest, seed);
    std::string out = Sha256Hex(mixed);
    secureWipe(mixed);
    return out;
}

bool CheckPasswordDigest(std::string_view entered, std::string_view storedDigest) {
    std::string digest = Sha256Hex(entered);
    bool same = digest == storedDigest;
    secureWipe(digest);
    return same;
}

}  // namespace svk
