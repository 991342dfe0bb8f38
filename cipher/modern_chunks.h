#pragma once
// Chunks of a modern container: where each one lies, and sealing or opening one of them with
// AES-256-GCM. Chunk i holds plain bytes [i*C, i*C + size) and is sealed under the nonce
// prefix || i (4 bytes, big-endian) || last-flag, with the 48 header bytes as associated data;
// the sealed chunk is its cipher text followed by the 16-byte tag.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "cipher/modern_header.h"
#include "cipher/modern_key.h"

struct evp_cipher_ctx_st;

namespace svk {

// A 4-byte chunk number counts at most this many chunks.
inline constexpr std::uint64_t kModernMaxChunks = std::uint64_t{1} << 32;

struct ModernChunkLayout {
    unsigned chunkExponent = kModernMinChunkExponent;
    std::uint64_t chunkCount = 1;       // n >= 1
    std::uint64_t lastPlainBytes = 0;   // plain bytes of chunk n-1; 0 only when the plain data is empty
    // Bytes after the last whole chunk that cannot be a chunk (fewer than a tag): the container
    // was cut inside a chunk or has bytes appended. Only a layout read from a container has them.
    std::uint64_t strayBytes = 0;

    std::uint64_t chunkBytes() const { return std::uint64_t{1} << chunkExponent; }
    bool isLast(std::uint64_t index) const { return index + 1 == chunkCount; }
    std::uint64_t plainBytes(std::uint64_t index) const { return isLast(index) ? lastPlainBytes : chunkBytes(); }
    std::uint64_t sealedBytes(std::uint64_t index) const { return plainBytes(index) + kModernTagBytes; }
    std::uint64_t plainOffset(std::uint64_t index) const { return index * chunkBytes(); }
    // Offset in the container, the header included.
    std::uint64_t sealedOffset(std::uint64_t index) const {
        return kModernHeaderBytes + index * (chunkBytes() + kModernTagBytes);
    }
    std::uint64_t plainLength() const { return plainOffset(chunkCount - 1) + lastPlainBytes; }
    std::uint64_t containerLength() const { return sealedOffset(chunkCount - 1) + sealedBytes(chunkCount - 1); }
};

// The chunks of `plainLength` plain bytes; nullopt when there would be more than 2^32 of them.
std::optional<ModernChunkLayout> layoutForPlain(std::uint64_t plainLength, unsigned chunkExponent);

// The chunks of a container of `containerLength` bytes, header included. Every whole C + 16
// bytes are a chunk, and a rest of 16 bytes or more is the last (shorter) one. nullopt when
// the container holds no chunk at all (shorter than header and tag) or more than 2^32.
std::optional<ModernChunkLayout> layoutForContainer(std::uint64_t containerLength, unsigned chunkExponent);

inline constexpr std::size_t kModernNonceBytes = 12;

// The nonce of chunk `index` (below 2^32) of the container with `header`.
std::array<std::uint8_t, kModernNonceBytes> modernChunkNonce(const ModernHeaderBytes& header, std::uint64_t index,
                                                             bool last);

// Seals or opens single chunks, in place, under one key and header. Holds one AES-256-GCM
// context with the key scheduled once; use one object per thread.
class ModernChunkCipher {
public:
    enum class Direction { Seal, Open };

    ModernChunkCipher(Direction direction, const ModernKey& key, const ModernHeaderBytes& header);
    ~ModernChunkCipher();
    ModernChunkCipher(const ModernChunkCipher&) = delete;
    ModernChunkCipher& operator=(const ModernChunkCipher&) = delete;

    // False when the library could not set up the context (no memory).
    bool ready() const { return context_ != nullptr; }

    // Encrypts `plainSize` bytes from `in` to `out` and writes the 16-byte tag right after them
    // (`out` has room for plainSize + 16; `in` may equal `out`). False only on a library failure.
    bool seal(std::uint64_t index, bool last, const std::uint8_t* in, std::uint8_t* out, std::size_t plainSize);
    // Decrypts the sealed chunk of `sealedSize` bytes (cipher text and tag, at least 16) from `in`
    // to `out` (room for sealedSize - 16; `in` may equal `out`). False when it does not open under
    // this nonce; whatever the failed attempt wrote to `out` is wiped, as it is not authentic.
    bool open(std::uint64_t index, bool last, const std::uint8_t* in, std::uint8_t* out, std::size_t sealedSize);

private:
    bool start(std::uint64_t index, bool last);

    Direction direction_;
    ModernHeaderBytes header_;
    evp_cipher_ctx_st* context_ = nullptr;
};

}  // namespace svk
