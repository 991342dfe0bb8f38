/*
 * Computes chunk layouts from a plain or container length, builds each chunk's nonce, and seals or
 * opens single chunks through one AES-256-GCM context per ModernChunkCipher. The constructor
 * schedules the key once. Each seal or open then calls start, which sets the chunk's nonce and
 * feeds the header as associated data, before the update and final steps.
 */
#include "cipher/modern_chunks.h"

#include <openssl/evp.h>

#include <algorithm>
#include <climits>

#include "cipher/secure_wipe.h"

namespace svk {

namespace {
constexpr std::size_t kPrefixOffset = 36;
}  // namespace

std::optional<ModernChunkLayout> layoutForPlain(std::uint64_t plainLength, unsigned chunkExponent) {
    ModernChunkLayout layout;
    layout.chunkExponent = chunkExponent;
    const std::uint64_t c = layout.chunkBytes();
    // Rounds up and keeps at least one chunk: with chunkExponent 20, 2,500,000 plain bytes give 3
    // chunks, the last holding 402,848. Empty data gives one chunk of 0 bytes.
    layout.chunkCount = std::max<std::uint64_t>(1, plainLength / c + (plainLength % c != 0));
    if (layout.chunkCount > kModernMaxChunks) return std::nullopt;
    layout.lastPlainBytes = plainLength - (layout.chunkCount - 1) * c;
    return layout;
}

std::optional<ModernChunkLayout> layoutForContainer(std::uint64_t containerLength, unsigned chunkExponent) {
    if (containerLength < kModernHeaderBytes + kModernTagBytes) return std::nullopt;
    ModernChunkLayout layout;
    layout.chunkExponent = chunkExponent;
    const std::uint64_t sealedChunk = layout.chunkBytes() + kModernTagBytes;
    const std::uint64_t body = containerLength - kModernHeaderBytes;
    const std::uint64_t whole = body / sealedChunk;
    const std::uint64_t rest = body % sealedChunk;
    // A rest of at least a tag is a short last chunk. A body of two sealed chunks plus 40 bytes
    // gives 3 chunks, the last with 24 plain bytes; a rest of 10 gives 2 full chunks and 10 stray
    // bytes.
    if (rest >= kModernTagBytes) {
        layout.chunkCount = whole + 1;
        layout.lastPlainBytes = rest - kModernTagBytes;
    } else {
        layout.chunkCount = whole;  // at least 1: the body holds at least a tag
        layout.lastPlainBytes = layout.chunkBytes();
        layout.strayBytes = rest;
    }
    if (layout.chunkCount > kModernMaxChunks) return std::nullopt;
    return layout;
}

std::array<std::uint8_t, kModernNonceBytes> modernChunkNonce(const ModernHeaderBytes& header, std::uint64_t index,
                                                             bool last) {
    std::array<std::uint8_t, kModernNonceBytes> nonce{};
    std::copy(header.begin() + kPrefixOffset, header.begin() + kPrefixOffset + kModernPrefixBytes, nonce.begin());
    // The low 32 bits of index, big-endian: 258 becomes 00 00 01 02.
    for (int i = 0; i < 4; ++i) nonce[kModernPrefixBytes + i] = static_cast<std::uint8_t>(index >> (8 * (3 - i)));
    // Because the last flag is part of the nonce, a chunk sealed as final does not open as
    // non-final, and a non-final one does not open as final.
    nonce[kModernNonceBytes - 1] = last ? 1 : 0;
    return nonce;
}

ModernChunkCipher::ModernChunkCipher(Direction direction, const ModernKey& key, const ModernHeaderBytes& header)
    : direction_(direction), header_(header) {
    context_ = EVP_CIPHER_CTX_new();
    if (context_ == nullptr) return;
    // The key is scheduled once here; each chunk then only sets its nonce.
    const int encrypt = direction == Direction::Seal ? 1 : 0;
    // The IV length is set before any IV is given; the key goes in here once, without an IV.
    if (EVP_CipherInit_ex(context_, EVP_aes_256_gcm(), nullptr, nullptr, nullptr, encrypt) != 1 ||
        EVP_CIPHER_CTX_ctrl(context_, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kModernNonceBytes), nullptr) != 1 ||
        EVP_CipherInit_ex(context_, nullptr, nullptr, key.bytes.data(), nullptr, encrypt) != 1) {
        EVP_CIPHER_CTX_free(context_);
        context_ = nullptr;
    }
}

// Freeing the context cleanses its key schedule.
ModernChunkCipher::~ModernChunkCipher() { EVP_CIPHER_CTX_free(context_); }

bool ModernChunkCipher::start(std::uint64_t index, bool last) {
    if (context_ == nullptr || index >= kModernMaxChunks) return false;
    const auto nonce = modernChunkNonce(header_, index, last);
    int unused = 0;
    // Passing only the IV with -1 keeps the key schedule and the direction; the null output buffer
    // makes the header update associated data.
    return EVP_CipherInit_ex(context_, nullptr, nullptr, nullptr, nonce.data(), -1) == 1 &&
           EVP_CipherUpdate(context_, nullptr, &unused, header_.data(), static_cast<int>(header_.size())) == 1;
}

bool ModernChunkCipher::seal(std::uint64_t index, bool last, const std::uint8_t* in, std::uint8_t* out,
                             std::size_t plainSize) {
    // Lengths go to the library as int, hence the INT_MAX bound.
    if (direction_ != Direction::Seal || plainSize > static_cast<std::size_t>(INT_MAX) || !start(index, last))
        return false;
    int written = 0;
    int finalWritten = 0;
    // An empty chunk skips the update and seals to a tag alone.
    if (plainSize > 0 && EVP_CipherUpdate(context_, out, &written, in, static_cast<int>(plainSize)) != 1) return false;
    if (EVP_CipherFinal_ex(context_, out + written, &finalWritten) != 1) return false;
    // The written counts must add up to plainSize; the tag is then placed right after the cipher
    // text.
    return static_cast<std::size_t>(written + finalWritten) == plainSize &&
           EVP_CIPHER_CTX_ctrl(context_, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kModernTagBytes), out + plainSize) == 1;
}

bool ModernChunkCipher::open(std::uint64_t index, bool last, const std::uint8_t* in, std::uint8_t* out,
                             std::size_t sealedSize) {
    if (direction_ != Direction::Open || sealedSize < kModernTagBytes ||
        sealedSize - kModernTagBytes > static_cast<std::size_t>(INT_MAX) || !start(index, last))
        return false;
    const std::size_t plainSize = sealedSize - kModernTagBytes;
    // The library takes the expected tag through a writable pointer.
    std::array<std::uint8_t, kModernTagBytes> tag;
    std::copy(in + plainSize, in + sealedSize, tag.begin());
    int written = 0;
    int finalWritten = 0;
    // The final step checks the tag; any failure in the chain, or a short count, leaves the chunk
    // unopened.
    bool opened = (plainSize == 0 || EVP_CipherUpdate(context_, out, &written, in, static_cast<int>(plainSize)) == 1) &&
                  EVP_CIPHER_CTX_ctrl(context_, EVP_CTRL_GCM_SET_TAG, static_cast<int>(tag.size()), tag.data()) == 1 &&
                  EVP_CipherFinal_ex(context_, out + written, &finalWritten) == 1 &&
                  static_cast<std::size_t>(written + finalWritten) == plainSize;
    if (!opened) secureWipe(out, plainSize);
    return opened;
}

}  // namespace svk
