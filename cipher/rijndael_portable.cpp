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

// Rotating a column word left by 8 bits moves each byte down one row (row 0 to row 1, row 3 back
// to row 0), which is how the four tables of a set differ.
constexpr std::uint32_t rotl8(std::uint32_t v) { return (v << 8) | (v >> 24); }

// Column word, row 0 in the low byte.
constexpr std::uint32_t word(std::uint8_t r0, std::uint8_t r1, std::uint8_t r2, std::uint8_t r3) {
    // Example: word(1, 2, 3, 4) is 0x04030201; on a little-endian host load32 of the bytes 1, 2,
    // 3, 4 gives the same value, so a loaded column matches this layout.
    return std::uint32_t(r0) | std::uint32_t(r1) << 8 | std::uint32_t(r2) << 16 | std::uint32_t(r3) << 24;
}

// enc and dec each hold four tables indexed by a byte value; table k gives the whole output column
// contributed by an input byte in row k.
struct Tables {
    std::uint32_t enc[4][256];
    std::uint32_t dec[4][256];
};

// Runs at compile time because kTables is constexpr; each T[0] entry is the substituted byte times
// the first column of the mixing matrix.
constexpr Tables makeTables() {
    Tables t{};
    for (int x = 0; x < 256; ++x) {
        std::uint8_t s = kSbox[x];
        // For encryption the column is 2s, s, s, 3s (rows 0 to 3); one rotation gives 3s, 2s, s,
        // s, the contribution of a row-1 byte.
        std::uint32_t e = word(mul(s, 2), s, s, mul(s, 3));
        std::uint8_t si = kInvSbox[x];
        // Decryption pairs the inverse box with the inverse matrix's first column 14, 9, 13, 11.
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

inline std::uint32_t load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;  // little-endian host: byte 0 (row 0) in the low byte
}
inline void store32(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

// Multiplies one column by the inverse mixing matrix; only the decryption key schedule uses it,
// because the equivalent inverse cipher needs the middle round keys mixed like the state.
inline std::uint32_t invMixColumn(std::uint32_t c) {
    std::uint8_t a0 = c & 0xFF, a1 = (c >> 8) & 0xFF, a2 = (c >> 16) & 0xFF, a3 = c >> 24;
    return word(mul(a0, 14) ^ mul(a1, 11) ^ mul(a2, 13) ^ mul(a3, 9),
                mul(a0, 9) ^ mul(a1, 14) ^ mul(a2, 11) ^ mul(a3, 13),
                mul(a0, 13) ^ mul(a1, 9) ^ mul(a2, 14) ^ mul(a3, 11),
                mul(a0, 11) ^ mul(a1, 13) ^ mul(a2, 9) ^ mul(a3, 14));
}

// Holds the expanded key as column words for one batch call; the destructor wipes it so key words
// do not stay on the stack after the call returns.
struct Schedule {
    std::uint32_t rk[kRijndaelRounds + 1][8];
    ~Schedule() { secureWipe(rk, sizeof rk); }
};

using Table = std::uint32_t[4][256];

// One output column of a full round: rows 0..3 come from the columns the row shift brings here.
inline std::uint32_t col(const Table& T, std::uint32_t c0, std::uint32_t c1, std::uint32_t c2, std::uint32_t c3,
                         std::uint32_t key) {
    // Each row's byte is looked up in its row's table and the four results are XORed with the key
    // word, giving substitution, mixing and, through the caller's choice of columns, the row shift
    // in one step.
    return T[0][c0 & 0xFF] ^ T[1][(c1 >> 8) & 0xFF] ^ T[2][(c2 >> 16) & 0xFF] ^ T[3][c3 >> 24] ^ key;
}

// One output column of the last round: substitution only.
inline std::uint32_t last(const std::array<std::uint8_t, 256>& box, std::uint32_t c0, std::uint32_t c1,
                          std::uint32_t c2, std::uint32_t c3, std::uint32_t key) {
    // The final round has no column mixing, so bytes go through the plain box and stay in their
    // rows.
    return word(box[c0 & 0xFF], box[(c1 >> 8) & 0xFF], box[(c2 >> 16) & 0xFF], box[c3 >> 24]) ^ key;
}

// The state lives in eight scalars so the compiler keeps it in registers. Encryption: row r of
// the state moves left by 0, 1, 3, 4 columns; decryption by 0, 7, 5, 4.
inline void encryptBlock(const std::uint32_t (&schedule)[kRijndaelRounds + 1][8], std::uint8_t* p) {
    const Table& T = kTables.enc;
    const std::uint32_t* rk = schedule[0];
    // Round key 0 here already holds K0 XOR iv, so this one XOR also applies the vector.
    std::uint32_t a0 = load32(p + 0) ^ rk[0];
    std::uint32_t a1 = load32(p + 4) ^ rk[1];
    std::uint32_t a2 = load32(p + 8) ^ rk[2];
    std::uint32_t a3 = load32(p + 12) ^ rk[3];
    std::uint32_t a4 = load32(p + 16) ^ rk[4];
    std::uint32_t a5 = load32(p + 20) ^ rk[5];
    std::uint32_t a6 = load32(p + 24) ^ rk[6];
    std::uint32_t a7 = load32(p + 28) ^ rk[7];
    std::uint32_t n0, n1, n2, n3, n4, n5, n6, n7;
    // Rounds 1 to 13 are full rounds; round 14, below, is the last round without mixing.
    for (int r = 1; r < kRijndaelRounds; ++r) {
        rk = schedule[r];
        // Output column j takes row r from column j + shift(r) mod 8; for n4, row 3 comes from
        // column 4 + 4 = 8, which wraps to a0.
        n0 = col(T, a0, a1, a3, a4, rk[0]);
        n1 = col(T, a1, a2, a4, a5, rk[1]);
        n2 = col(T, a2, a3, a5, a6, rk[2]);
        n3 = col(T, a3, a4, a6, a7, rk[3]);
        n4 = col(T, a4, a5, a7, a0, rk[4]);
        n5 = col(T, a5, a6, a0, a1, rk[5]);
        n6 = col(T, a6, a7, a1, a2, rk[6]);
        n7 = col(T, a7, a0, a2, a3, rk[7]);
        a0 = n0; a1 = n1; a2 = n2; a3 = n3; a4 = n4; a5 = n5; a6 = n6; a7 = n7;
    }
    rk = schedule[kRijndaelRounds];
    store32(p + 0, last(kSbox, a0, a1, a3, a4, rk[0]));
    store32(p + 4, last(kSbox, a1, a2, a4, a5, rk[1]));
    store32(p + 8, last(kSbox, a2, a3, a5, a6, rk[2]));
    store32(p + 12, last(kSbox, a3, a4, a6, a7, rk[3]));
    store32(p + 16, last(kSbox, a4, a5, a7, a0, rk[4]));
    store32(p + 20, last(kSbox, a5, a6, a0, a1, rk[5]));
    store32(p + 24, last(kSbox, a6, a7, a1, a2, rk[6]));
    store32(p + 28, last(kSbox, a7, a0, a2, a3, rk[7]));
}

inline void decryptBlock(const std::uint32_t (&schedule)[kRijndaelRounds + 1][8], std::uint8_t* p) {
    const Table& T = kTables.dec;
    const std::uint32_t* rk = schedule[0];
    std::uint32_t a0 = load32(p + 0) ^ rk[0];
    std::uint32_t a1 = load32(p + 4) ^ rk[1];
    std::uint32_t a2 = load32(p + 8) ^ rk[2];
    std::uint32_t a3 = load32(p + 12) ^ rk[3];
    std::uint32_t a4 = load32(p + 16) ^ rk[4];
    std::uint32_t a5 = load32(p + 20) ^ rk[5];
    std::uint32_t a6 = load32(p + 24) ^ rk[6];
    std::uint32_t a7 = load32(p + 28) ^ rk[7];
    std::uint32_t n0, n1, n2, n3, n4, n5, n6, n7;
    for (int r = 1; r < kRijndaelRounds; ++r) {
        rk = schedule[r];
        // Shifts go right here: row 1 from column j - 1, row 2 from j - 3, row 3 from j - 4, so n0
        // reads a7, a5 and a4.
        n0 = col(T, a0, a7, a5, a4, rk[0]);
        n1 = col(T, a1, a0, a6, a5, rk[1]);
        n2 = col(T, a2, a1, a7, a6, rk[2]);
        n3 = col(T, a3, a2, a0, a7, rk[3]);
        n4 = col(T, a4, a3, a1, a0, rk[4]);
        n5 = col(T, a5, a4, a2, a1, rk[5]);
        n6 = col(T, a6, a5, a3, a2, rk[6]);
        n7 = col(T, a7, a6, a4, a3, rk[7]);
        a0 = n0; a1 = n1; a2 = n2; a3 = n3; a4 = n4; a5 = n5; a6 = n6; a7 = n7;
    }
    rk = schedule[kRijndaelRounds];
    store32(p + 0, last(kInvSbox, a0, a7, a5, a4, rk[0]));
    store32(p + 4, last(kInvSbox, a1, a0, a6, a5, rk[1]));
    store32(p + 8, last(kInvSbox, a2, a1, a7, a6, rk[2]));
    store32(p + 12, last(kInvSbox, a3, a2, a0, a7, rk[3]));
    store32(p + 16, last(kInvSbox, a4, a3, a1, a0, rk[4]));
    store32(p + 20, last(kInvSbox, a5, a4, a2, a1, rk[5]));
    store32(p + 24, last(kInvSbox, a6, a5, a3, a2, rk[6]));
    store32(p + 28, last(kInvSbox, a7, a6, a4, a3, rk[7]));
}

void encryptPortable(const RijndaelKey& key, const RijndaelIv& iv, std::uint8_t* blocks, std::size_t count) {
    Schedule s;
    for (int r = 0; r <= kRijndaelRounds; ++r)
        for (int j = 0; j < 8; ++j) s.rk[r][j] = load32(key.roundKeys[r] + 4 * j);
    // XOR with the vector folds into round key 0.
    for (int j = 0; j < 8; ++j) s.rk[0][j] ^= load32(iv.bytes + 4 * j);
    // Blocks are independent and each is transformed in place at a 32-byte stride; a count of zero
    // leaves the buffer untouched.
    for (std::size_t b = 0; b < count; ++b) encryptBlock(s.rk, blocks + b * kRijndaelBlockBytes);
}

void decryptPortable(const RijndaelKey& key, const RijndaelIv& iv, std::uint8_t* blocks, std::size_t count) {
    // Equivalent inverse cipher: round keys 1..13 pass through the inverse column mixing.
    Schedule s;
    for (int r = 0; r <= kRijndaelRounds; ++r)
        for (int j = 0; j < 8; ++j) {
            // Keys are used in reverse: schedule round 0 is the stored round 14, and schedule
            // round 14 is the stored round 0.
            std::uint32_t w = load32(key.roundKeys[kRijndaelRounds - r] + 4 * j);
            // The outer keys stay unmixed because the first and last steps of decryption are plain
            // key additions.
            s.rk[r][j] = (r == 0 || r == kRijndaelRounds) ? w : invMixColumn(w);
        }
    // The final XOR with the vector folds into the last key (round key 0).
    for (int j = 0; j < 8; ++j) s.rk[kRijndaelRounds][j] ^= load32(iv.bytes + 4 * j);
    // With the vector in the last key, each output is InverseRijndael(B) XOR iv, matching
    // encryption's B XOR iv before round 1.
    for (std::size_t b = 0; b < count; ++b) decryptBlock(s.rk, blocks + b * kRijndaelBlockBytes);
}

// The name is what SVK_RIJNDAEL_BACKEND is compared against when activeRijndael picks a form.
const RijndaelBackend kPortable{"portable", encryptPortable, decryptPortable};

}  // namespace

// Returns a static object, so the reference stays valid for the whole program;
// availableRijndaelBackends lists it first.
const RijndaelBackend& portableRijndael() { return kPortable; }

}  // namespace svk
