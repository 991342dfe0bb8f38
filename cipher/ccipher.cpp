#include "cipher/ccipher.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "cipher/base64.h"
#include "cipher/secure_wipe.h"
#include "platform/core/atomic_file.h"
#include "platform/message_seam.h"

namespace svk {
namespace {

void reportCipherError(const char* text) { ShowMessage("Error", "AES", text, kIconExclamation); }

// Key object and vector from keyMaterial/ivText, reporting a failure as the cipher errors do.
bool prepare(CCipher& cipher, RijndaelKey& key, std::uint8_t direction) {
    if (makeKey(&key, direction, cipher.keyMaterial.c_str()) != kRijndaelOk) {
        reportCipherError("makeKey error!");
        return false;
    }
    if (cipherInit(&cipher, cipher.ivText.c_str()) != kRijndaelOk) {
        reportCipherError("cipherInit error!");
        return false;
    }
    return true;
}

// `data` padded with blanks to whole blocks.
std::string paddedData(const std::string& data) {
    // One buffer of the final size: appending the padding to a copy could move it and leave the
    // text behind in freed memory.
    const std::size_t rest = data.size() % kRijndaelBlockBytes;
    std::string blocks;
    blocks.reserve(data.size() + (rest == 0 ? 0 : kRijndaelBlockBytes - rest));
    blocks.assign(data);
    if (rest != 0) blocks.append(kRijndaelBlockBytes - rest, ' ');
    return blocks;
}

// The number of bytes of a block before its first zero byte.
inline std::size_t lengthToZero(const char* block) {
#if defined(__SSE2__)
    // Both halves compared with zero at once: a mask with a bit for each zero byte.
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16));
    const auto zeros = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, zero))) |
                       static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, zero))) << 16;
    return zeros == 0 ? kRijndaelBlockBytes : static_cast<std::size_t>(std::countr_zero(zeros));
#else
    const void* zero = std::memchr(block, 0, kRijndaelBlockBytes);
    return zero == nullptr ? kRijndaelBlockBytes : static_cast<std::size_t>(static_cast<const char*>(zero) - block);
#endif
}

}  // namespace

bool CCipher::prepareKey(RijndaelKey& key, std::uint8_t direction) { return prepare(*this, key, direction); }

CCipher::CCipher() {
    keyMaterial.reserve(kRijndaelKeyTextLength);
    ivText.reserve(kRijndaelKeyTextLength);
    keepOutOfSwap(keyMaterial);
    keepOutOfSwap(ivText);
    keepOutOfSwap(&iv, sizeof iv);
}

CCipher::~CCipher() { clear(); }

void CCipher::clear() {
    secureWipe(keyMaterial);
    secureWipe(ivText);
    secureWipe(data);
    secureWipe(iv.bytes, sizeof iv.bytes);
}

std::string CCipher::EncryptData() {
    RijndaelKey key;
    if (!prepare(*this, key, kDirectionEncrypt)) return {};
    std::string blocks = paddedData(data);
    encryptBlocks(key, iv, reinterpret_cast<std::uint8_t*>(blocks.data()), blocks.size() / kRijndaelBlockBytes);
    std::string out = Base64Encode(blocks.data(), blocks.size());
    secureWipe(blocks);
    return out;
}

std::size_t JoinBlocksToZeroInPlace(char* blocks, std::size_t size) {
    const std::size_t whole = size / kRijndaelBlockBytes;
    char* to = blocks;
    for (std::size_t b = 0; b < whole; ++b) {
        const char* from = blocks + b * kRijndaelBlockBytes;
        const std::size_t n = lengthToZero(from);
        // Until the first cut block the text is already in place.
        if (to != from) std::memmove(to, from, n);
        to += n;
    }
    return static_cast<std::size_t>(to - blocks);
}

std::string JoinBlocksToZero(std::string_view blocks) {
    const std::size_t whole = blocks.size() / kRijndaelBlockBytes * kRijndaelBlockBytes;
    std::string out(blocks.substr(0, whole));
    const std::size_t length = JoinBlocksToZeroInPlace(out.data(), out.size());
    // What was cut off (filler, the rest of a block after its zero) leaves no copy behind.
    secureWipe(out.data() + length, out.size() - length);
    out.resize(length);
    return out;
}

std::string CCipher::DecryptBlocks(const void* bytes, std::size_t count) {
    RijndaelKey key;
    if (!prepare(*this, key, kDirectionDecrypt)) return {};
    std::size_t whole = count / kRijndaelBlockBytes;
    std::string blocks(static_cast<const char*>(bytes), whole * kRijndaelBlockBytes);
    decryptBlocks(key, iv, reinterpret_cast<std::uint8_t*>(blocks.data()), whole);
    return blocks;
}

std::string CCipher::DecryptBytes(const void* bytes, std::size_t count) {
    std::string blocks = DecryptBlocks(bytes, count);
    std::string out = JoinBlocksToZero(blocks);
    secureWipe(blocks);
    return out;
}

std::optional<std::string> CCipher::SealData() {
    RijndaelKey key;
    if (!prepare(*this, key, kDirectionEncrypt)) return std::nullopt;
    std::string blocks = paddedData(data);
    encryptBlocks(key, iv, reinterpret_cast<std::uint8_t*>(blocks.data()), blocks.size() / kRijndaelBlockBytes);
    return blocks;
}

bool CCipher::SealDataToFile(const std::string& path) {
    std::optional<std::string> sealed = SealData();
    if (!sealed) return false;  // reported; the file is untouched
    // A new file is readable by its owner only: it holds secrets.
    AtomicFileWriter writer(path);
    const bool opened = writer.open();
    const bool written = opened && writer.write(*sealed) && writer.commit();
    secureWipe(*sealed);
    if (!written) {
        // A short file would lose stored passwords: never report it as saved.
        ShowMessage("Error", "", std::string(opened ? "File write error " : "File open error ") +
                                     std::to_string(writer.error()), kIconExclamation);
        return false;
    }
    return true;
}

}  // namespace svk
