// Key set-up, vector set-up and the four block operations; the transform itself is done by the
// fastest form the CPU offers (cipher/rijndael_backends.cpp).
#include "cipher/rijndael.h"

#include <cstring>

#include "cipher/ccipher.h"
#include "cipher/rijndael_tables.h"
#include "cipher/secure_wipe.h"

namespace svk {
namespace {

// Accepts both upper- and lower-case hex; any other character, including a terminating zero, gives
// -1.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Rijndael key expansion for an 8-word key and an 8-column block: 120 key columns.
void expandKey(const std::uint8_t key[32], std::uint8_t roundKeys[kRijndaelRounds + 1][kRijndaelBlockBytes]) {
    using rijndael::kSbox;
    // The 32 key bytes fill columns 0–7, and each later column is derived from column i−1 and
    // column i−8.
    constexpr int kColumns = (kRijndaelRounds + 1) * 8;
    std::uint8_t w[kColumns][4];
    std::memcpy(w, key, 32);
    std::uint8_t rcon = 0x01;
    for (int i = 8; i < kColumns; ++i) {
        std::uint8_t t[4] = {w[i - 1][0], w[i - 1][1], w[i - 1][2], w[i - 1][3]};
        // Every eighth column rotates the previous column by one byte, substitutes it through the
        // S-box and XORs the round constant into the first byte.
        if (i % 8 == 0) {
            std::uint8_t first = t[0];
            t[0] = static_cast<std::uint8_t>(kSbox[t[1]] ^ rcon);
            t[1] = kSbox[t[2]];
            t[2] = kSbox[t[3]];
            t[3] = kSbox[first];
            // The round constant doubles in GF(2^8): 0x01, 0x02 … 0x80, then 0x80 shifts to 0x100,
            // whose 0x1B reduction gives 0x1B.
            rcon = static_cast<std::uint8_t>((rcon << 1) ^ ((rcon & 0x80) ? 0x1B : 0));
        } else if (i % 8 == 4) {
            // For an 8-word key, the column halfway between two rotations is substituted only,
            // with no rotation and no constant.
            for (auto& b : t) b = kSbox[b];
        }
        // Each new column is the substituted or plain column XORed with the one eight places back.
        for (int k = 0; k < 4; ++k) w[i][k] = static_cast<std::uint8_t>(w[i - 8][k] ^ t[k]);
        secureWipe(t, sizeof t);
    }
    // The columns are stored in order, so each round key is 8 consecutive columns of 4 bytes each.
    std::memcpy(roundKeys, w, sizeof w);
    secureWipe(w, sizeof w);
}

}  // namespace

// The whole object, key text and round keys, is kept out of swap from construction.
RijndaelKey::RijndaelKey() { keepOutOfSwap(this, sizeof *this); }

RijndaelKey::RijndaelKey(const RijndaelKey& other) : direction(other.direction) {
    keepOutOfSwap(this, sizeof *this);
    std::memcpy(keyMaterial, other.keyMaterial, sizeof keyMaterial);
    std::memcpy(roundKeys, other.roundKeys, sizeof roundKeys);
}

RijndaelKey::~RijndaelKey() {
    secureWipe(keyMaterial, sizeof keyMaterial);
    secureWipe(roundKeys, sizeof roundKeys);
}

int makeKey(RijndaelKey* key, std::uint8_t direction, const char* keyMaterial) {
    if (key == nullptr) return kRijndaelBadKeyInstance;
    key->direction = direction;
    // With no key text given, the hex already held in keyMaterial is expanded again.
    if (keyMaterial != nullptr) {
        // At most 64 characters; a shorter text leaves zero characters, which are not digits.
        std::size_t n = strnlen(keyMaterial, kRijndaelKeyTextLength);
        std::memset(key->keyMaterial, 0, sizeof key->keyMaterial);
        std::memcpy(key->keyMaterial, keyMaterial, n);
    }
    std::uint8_t bytes[32];
    // Two hex characters make each key byte: "1F" gives 0x1F. The first invalid character stops
    // the loop, and nothing is expanded.
    for (int i = 0; i < 32; ++i) {
        int hi = hexDigit(key->keyMaterial[2 * i]);
        int lo = hexDigit(key->keyMaterial[2 * i + 1]);
        if (hi < 0 || lo < 0) {
            secureWipe(bytes, sizeof bytes);
            return kRijndaelBadKeyMaterial;
        }
        bytes[i] = static_cast<std::uint8_t>(hi << 4 | lo);
    }
    expandKey(bytes, key->roundKeys);
    secureWipe(bytes, sizeof bytes);
    return kRijndaelOk;
}

int cipherInit(CCipher* cipher, const char* ivText) {
    if (cipher == nullptr) return kRijndaelBadIv;
    // A null text leaves the vector the cipher already holds.
    if (ivText == nullptr) return kRijndaelOk;
    for (int i = 0; i < 32; ++i) {
        // Stop at a terminating zero: it is not a digit, and nothing after it may be read.
        int hi = hexDigit(ivText[2 * i]);
        if (hi < 0) return kRijndaelBadIv;
        int lo = hexDigit(ivText[2 * i + 1]);
        if (lo < 0) return kRijndaelBadIv;
        cipher->iv.bytes[i] = static_cast<std::uint8_t>(hi << 4 | lo);
    }
    return kRijndaelOk;
}

int blockEncrypt(const CCipher* cipher, const RijndaelKey* key, std::uint8_t* block) {
    if (cipher == nullptr || key == nullptr || block == nullptr) return kRijndaelBadCipherState;
    encryptBlocks(*key, cipher->iv, block, 1);
    return kRijndaelBlockDone;
}

int blockDecrypt(const CCipher* cipher, const RijndaelKey* key, std::uint8_t* block) {
    // A key set up for encryption is refused as a bad cipher state; any other direction that is
    // not decrypt is refused as bad key material.
    if (key == nullptr || key->direction == kDirectionEncrypt) return kRijndaelBadCipherState;
    if (key->direction != kDirectionDecrypt) return kRijndaelBadKeyMaterial;
    if (cipher == nullptr || block == nullptr) return kRijndaelBadCipherState;
    decryptBlocks(*key, cipher->iv, block, 1);
    return kRijndaelBlockDone;
}

void encryptBlocks(const RijndaelKey& key, const RijndaelIv& iv, std::uint8_t* blocks, std::size_t count) {
    // A count of zero returns at once, without reaching the active backend.
    if (count != 0) activeRijndael().encrypt(key, iv, blocks, count);
}

void decryptBlocks(const RijndaelKey& key, const RijndaelIv& iv, std::uint8_t* blocks, std::size_t count) {
    if (count != 0) activeRijndael().decrypt(key, iv, blocks, count);
}

}  // namespace svk
