#pragma once
// Rijndael with a 256-bit block and a 256-bit key (not AES: every block is 32 bytes).
// Key and vector arrive as 64 hexadecimal digits; blocks are never chained.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace svk {

class CCipher;

inline constexpr int kRijndaelBlockBytes = 32;
inline constexpr int kRijndaelRounds = 14;
inline constexpr int kRijndaelKeyTextLength = 64;

// Return codes of the four operations.
inline constexpr int kRijndaelOk = 1;              // makeKey, cipherInit
inline constexpr int kRijndaelBlockDone = 256;     // blockEncrypt, blockDecrypt (bits processed)
inline constexpr int kRijndaelBadKeyMaterial = -2; // makeKey; blockDecrypt: direction not 0 or 1
inline constexpr int kRijndaelBadKeyInstance = -3; // makeKey without key object
inline constexpr int kRijndaelBadCipherState = -5; // blockDecrypt without key or with an encryption key
inline constexpr int kRijndaelBadIv = -7;          // cipherInit

inline constexpr std::uint8_t kDirectionEncrypt = 0;
inline constexpr std::uint8_t kDirectionDecrypt = 1;

// The 32 bytes of the initialisation vector.
struct RijndaelIv {
    std::uint8_t bytes[kRijndaelBlockBytes] = {};
};

// Kept out of swap while it lives (cipher/secure_wipe.h) and wiped when it ends.
struct RijndaelKey {
    RijndaelKey();
    RijndaelKey(const RijndaelKey& other);
    RijndaelKey& operator=(const RijndaelKey&) = default;
    ~RijndaelKey();

    std::uint8_t direction = kDirectionEncrypt;
    char keyMaterial[kRijndaelKeyTextLength + 1] = {};
    // Round key r, byte 4*j + t is row t, column j (the same layout as a block).
    std::uint8_t roundKeys[kRijndaelRounds + 1][kRijndaelBlockBytes] = {};
};

// keyMaterial may be null: the text the key object already holds is used again.
int makeKey(RijndaelKey* key, std::uint8_t direction, const char* keyMaterial);
// ivText may be null: the vector keeps its value.
int cipherInit(CCipher* cipher, const char* ivText);
int blockEncrypt(const CCipher* cipher, const RijndaelKey* key, std::uint8_t* block);
int blockDecrypt(const CCipher* cipher, const RijndaelKey* key, std::uint8_t* block);

// Batched entry point for many independent blocks with one key and one vector, in place.
// Each block B becomes Rijndael(B XOR iv) (encrypt) or InverseRijndael(B) XOR iv (decrypt).
// The key's direction is not looked at: callers check it (blockDecrypt does).
void encryptBlocks(const RijndaelKey& key, const RijndaelIv& iv, std::uint8_t* blocks, std::size_t count);
void decryptBlocks(const RijndaelKey& key, const RijndaelIv& iv, std::uint8_t* blocks, std::size_t count);

// One implementation of the batched transform.
struct RijndaelBackend {
    const char* name;
    void (*encrypt)(const RijndaelKey& key, const RijndaelIv& iv, std::uint8_t* blocks, std::size_t count);
    void (*decrypt)(const RijndaelKey& key, const RijndaelIv& iv, std::uint8_t* blocks, std::size_t count);
};

// The portable table form; always available.
const RijndaelBackend& portableRijndael();
// Every form this CPU can run, the portable one first and the fastest last.
const std::vector<const RijndaelBackend*>& availableRijndaelBackends();
// The fastest of them, picked once; encryptBlocks and decryptBlocks use it.
const RijndaelBackend& activeRijndael();

}  // namespace svk
