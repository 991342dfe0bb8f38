#include "cipher/ccipher.h"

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

std::string JoinBlocksToZero(std::string_view blocks) {
    const std::size_t whole = blocks.size() / kRijndaelBlockBytes;
    std::string out;
    out.reserve(whole * kRijndaelBlockBytes);
    for (std::size_t b = 0; b < whole; ++b) {
        // Each block contributes its bytes up to its first zero byte.
        const char* p = blocks.data() + b * kRijndaelBlockBytes;
        std::size_t n = 0;
        while (n < kRijndaelBlockBytes && p[n] != '\0') ++n;
        out.append(p, n);
    }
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
