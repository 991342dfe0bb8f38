#pragma once
// The one cipher object of the program: key material and vector as text, the working text.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "cipher/rijndael.h"

namespace svk {

// Decrypted blocks as a text: each block adds its bytes up to its first zero byte.
std::string JoinBlocksToZero(std::string_view blocks);
// The same in place over the whole blocks of `size` bytes (a trailing part block is dropped);
// returns the length of the text now at the start of `blocks`.
std::size_t JoinBlocksToZeroInPlace(char* blocks, std::size_t size);

// The key and vector texts and the vector are kept out of swap (cipher/secure_wipe.h): their
// buffers are made large enough once, so that assigning a key text reuses them.
class CCipher {
public:
    CCipher();
    CCipher(const CCipher&) = delete;
    CCipher& operator=(const CCipher&) = delete;
    ~CCipher();

    // Encrypts `data` (padded with blanks to whole blocks) and returns its Base64 text;
    // empty after a reported failure.
    std::string EncryptData();
    // Decrypts whole blocks; each block adds its bytes up to its first zero byte.
    std::string DecryptBytes(const void* bytes, std::size_t count);
    // The whole decrypted blocks as they are, filler included (trailing bytes that do not fill a
    // block are ignored); empty after a reported key failure.
    std::string DecryptBlocks(const void* bytes, std::size_t count);
    // `data` encrypted as raw blocks (the last one padded with blanks), with no header; nullopt
    // after a reported key failure.
    std::optional<std::string> SealData();
    // Replaces the file with SealData() atomically: a failure (reported with its cause) leaves the
    // old file whole.
    bool SealDataToFile(const std::string& path);

    // Key object of `direction` and the vector (into iv) from the key texts; reports
    // "makeKey error!" / "cipherInit error!" and gives false on a failure. For every user of
    // the key texts, the file jobs included.
    bool prepareKey(RijndaelKey& key, std::uint8_t direction);

    // Wipes key material, vector and working text.
    void clear();

    std::string keyMaterial;  // 64 hexadecimal digits
    std::string ivText;       // 64 hexadecimal digits
    std::string data;         // the text EncryptData and SealDataToFile work on
    RijndaelIv iv;            // set by cipherInit from ivText
};

}  // namespace svk
