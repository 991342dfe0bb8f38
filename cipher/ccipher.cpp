#include "cipher/ccipher.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "cipher/base64.h"
#include "cipher/secure_wipe.h"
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
    std::string blocks = data;
    std::size_t rest = blocks.size() % kRijndaelBlockBytes;
    if (rest != 0) blocks.append(kRijndaelBlockBytes - rest, ' ');
    return blocks;
}

bool writeAll(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

}  // namespace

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

std::string CCipher::DecryptBytes(const void* bytes, std::size_t count) {
    RijndaelKey key;
    if (!prepare(*this, key, kDirectionDecrypt)) return {};
    std::size_t whole = count / kRijndaelBlockBytes;
    std::string blocks(static_cast<const char*>(bytes), whole * kRijndaelBlockBytes);
    decryptBlocks(key, iv, reinterpret_cast<std::uint8_t*>(blocks.data()), whole);
    std::string out;
    out.reserve(blocks.size());
    for (std::size_t b = 0; b < whole; ++b) {
        // Each block contributes its bytes up to its first zero byte.
        const char* p = blocks.data() + b * kRijndaelBlockBytes;
        std::size_t n = 0;
        while (n < kRijndaelBlockBytes && p[n] != '\0') ++n;
        out.append(p, n);
    }
    secureWipe(blocks);
    return out;
}

bool CCipher::SealDataToFile(const std::string& path) {
    RijndaelKey key;
    if (!prepare(*this, key, kDirectionEncrypt)) return false;
    // The file holds secrets: readable by its owner only when it is created here.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        char text[64];
        std::snprintf(text, sizeof text, "File open error %d", errno);
        ShowMessage("Error", "", text, kIconExclamation);
        return false;
    }
    std::string blocks = paddedData(data);
    encryptBlocks(key, iv, reinterpret_cast<std::uint8_t*>(blocks.data()), blocks.size() / kRijndaelBlockBytes);
    bool written = writeAll(fd, blocks.data(), blocks.size());
    int writeError = errno;
    secureWipe(blocks);
    if (::close(fd) != 0 && written) {
        written = false;
        writeError = errno;
    }
    if (!written) {
        // A short file would lose stored passwords: never report it as saved.
        char text[64];
        std::snprintf(text, sizeof text, "File write error %d", writeError);
        ShowMessage("Error", "", text, kIconExclamation);
        return false;
    }
    return true;
}

}  // namespace svk
