// The portable form: 32-bit table lookups per column (four rotated tables of the combined
// substitution and column mixing), byte-wise substitution in the last round.
#include <array>
#include <cstring>

#include "cipher/rijndael.h"
#include "cipher/rijndael_tables.h"
#include "cipher/secure_wipe.h"

namespace svk {
namespace {

using rijndael::kInvSbox;
using rijndael::kSbox;
using rijndael::mul;

constexpr std::uint32_t rotl8(std::uint32_t v) { return (v << 8) | (v >> 24); }

// Column word, row 0 in the low byte.
constexpr std::uint32_t word(std::uint8_t r0, std::uint8_t r1, std::uint8_t r2, std::uint8_t r3) {
    return std::uint32_t(r0) | std::uint32_t(r1) << 8 | std::uint32_t(r2) << 16 | std::uint32_t(r3) << 24;
}

struct Tables {
    std::uint32_t enc[4][256];
    std::uint32_t dec[4][256];
};

constexpr Tables makeTables() {
    Tables t{};
    for (int x = 0; x < 256; ++x) {
        std::uint8_t s = kSbox[x];
        std::uint32_t e = word(mul(s, 2), s, s, mul(s, 3));
        std::uint8_t si = kInvSbox[x];
        std::uint32_t d = word(mul(si, 14), mul(si, 9), mul(si, 13), mul(si, 11));
        for (int k = 0; k < 4; ++k) {
            t.enc[k][x] = e;
            t.dec[k][x] = d;
            e = rotl8(e);
            d = rotl8(d);
        }
    }
    return t;
}

constexpr Tables kTables = makeTables();

// Row r of the state moves left by kShift[r] columns.
constexpr int kShift1 = 1, kShift2 = 3, kShift3 = 4;

inline std::uint32_t load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;  // little-endian host: byte 0 (row 0) in the low byte
}
inline void store32(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

inline std::uint32_t invMixColumn(std::uint32_t c) {
    std::uint8_t a0 = c & 0xFF, a1 = (c >> 8) & 0xFF, a2 = (c >> 16) & 0xFF, a3 = c >> 24;
    return word(mul(a0, 14) ^ mul(a1, 11) ^ mul(a2, 13) ^ mul(a3, 9),
                mul(a0, 9) ^ mul(a1, 14) ^ mul(a2, 11) ^ mul(a3, 13),
                mul(a0, 13) ^ mul(a1, 9) ^ mul(a2, 14) ^ mul(a3, 11),
                mul(a0, 11) ^ mul(a1, 13) ^ mul(a2, 9) ^ mul(a3, 14));
}

struct Schedule {
    std::uint32_t rk[kRijndaelRounds + 1][8];
    ~Schedule() { secureWipe(rk, sizeof rk); }
};

void encryptPortable(const RijndaelKey& key, const RijndaelIv& iv, std::uint8_t* blocks, std::size_t count) {
    Schedule s;
    for (int r = 0; r <= kRijndaelRounds; ++r)
        for (int j = 0; j < 8; ++j) s.rk[r][j] = load32(key.roundKeys[r] + 4 * j);
    // XOR with the vector folds into round key 0.
    for (int j = 0; j < 8; ++j) s.rk[0][j] ^= load32(iv.bytes + 4 * j);
    const auto& T = kTables.enc;
    std::uint32_t a[8], n[8];
    for (std::size_t b = 0; b < count; ++b) {
        std::uint8_t* p = blocks + b * kRijndaelBlockBytes;
        for (int j = 0; j < 8; ++j) a[j] = load32(p + 4 * j) ^ s.rk[0][j];
        for (int r = 1; r < kRijndaelRounds; ++r) {
            for (int j = 0; j < 8; ++j)
                n[j] = T[0][a[j] & 0xFF] ^ T[1][(a[(j + kShift1) & 7] >> 8) & 0xFF] ^
                       T[2][(a[(j + kShift2) & 7] >> 16) & 0xFF] ^ T[3][a[(j + kShift3) & 7] >> 24] ^ s.rk[r][j];
            std::memcpy(a, n, sizeof a);
        }
        for (int j = 0; j < 8; ++j)
            n[j] = word(kSbox[a[j] & 0xFF], kSbox[(a[(j + kShift1) & 7] >> 8) & 0xFF],
                        kSbox[(a[(j + kShift2) & 7] >> 16) & 0xFF], kSbox[a[(j + kShift3) & 7] >> 24]) ^
                   s.rk[kRijndaelRounds][j];
        for (int j = 0; j < 8; ++j) store32(p + 4 * j, n[j]);
    }
    secureWipe(a, sizeof a);
    secureWipe(n, sizeof n);
}

void decryptPortable(const RijndaelKey& key, const RijndaelIv& iv, std::uint8_t* blocks, std::size_t count) {
    // Equivalent inverse cipher: round keys 1..13 pass through the inverse column mixing.
    Schedule s;
    for (int r = 0; r <= kRijndaelRounds; ++r)
        for (int j = 0; j < 8; ++j) {
            std::uint32_t w = load32(key.roundKeys[kRijndaelRounds - r] + 4 * j);
            s.rk[r][j] = (r == 0 || r == kRijndaelRounds) ? w : invMixColumn(w);
        }
    // The final XOR with the vector folds into the last key (round key 0).
    for (int j = 0; j < 8; ++j) s.rk[kRijndaelRounds][j] ^= load32(iv.bytes + 4 * j);
    const auto& T = kTables.dec;
    // Inverse row shift: row r moves right by its shift, i.e. left by 8 - shift.
    constexpr int i1 = 8 - kShift1, i2 = 8 - kShift2, i3 = 8 - kShift3;
    std::uint32_t a[8], n[8];
    for (std::size_t b = 0; b < count; ++b) {
        std::uint8_t* p = blocks + b * kRijndaelBlockBytes;
        for (int j = 0; j < 8; ++j) a[j] = load32(p + 4 * j) ^ s.rk[0][j];
        for (int r = 1; r < kRijndaelRounds; ++r) {
            for (int j = 0; j < 8; ++j)
                n[j] = T[0][a[j] & 0xFF] ^ T[1][(a[(j + i1) & 7] >> 8) & 0xFF] ^
                       T[2][(a[(j + i2) & 7] >> 16) & 0xFF] ^ T[3][a[(j + i3) & 7] >> 24] ^ s.rk[r][j];
            std::memcpy(a, n, sizeof a);
        }
        for (int j = 0; j < 8; ++j)
            n[j] = word(kInvSbox[a[j] & 0xFF], kInvSbox[(a[(j + i1) & 7] >> 8) & 0xFF],
                        kInvSbox[(a[(j + i2) & 7] >> 16) & 0xFF], kInvSbox[a[(j + i3) & 7] >> 24]) ^
                   s.rk[kRijndaelRounds][j];
        for (int j = 0; j < 8; ++j) store32(p + 4 * j, n[j]);
    }
    secureWipe(a, sizeof a);
    secureWipe(n, sizeof n);
}

const RijndaelBackend kPortable{"portable", encryptPortable, decryptPortable};

}  // namespace

const RijndaelBackend& portableRijndael() { return kPortable; }

}  // namespace svk
