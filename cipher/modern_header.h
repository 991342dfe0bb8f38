#pragma once
// The 48-byte header of the modern format (version 1): magic, algorithm ids, chunk size, Argon2id
// parameters, salt and nonce prefix. It is also the associated data of every chunk, so a changed
// header makes every chunk fail to open. docs/modern-format.md describes every byte.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace svk {

inline constexpr std::size_t kModernHeaderBytes = 48;
inline constexpr std::size_t kModernSaltBytes = 16;
inline constexpr std::size_t kModernPrefixBytes = 7;
inline constexpr std::size_t kModernTagBytes = 16;
inline constexpr std::size_t kModernKeyBytes = 32;

// "SVKAE1", CR, LF.
inline constexpr std::array<std::uint8_t, 8> kModernMagic = {0x53, 0x56, 0x4B, 0x41, 0x45, 0x31, 0x0D, 0x0A};
inline constexpr std::uint8_t kModernKdfArgon2id = 1;
inline constexpr std::uint8_t kModernCipherAes256Gcm = 1;

// The ranges a reader accepts; anything outside is not this format.
inline constexpr unsigned kModernMinChunkExponent = 12;
inline constexpr unsigned kModernMaxChunkExponent = 24;
inline constexpr unsigned kModernMaxLanes = 8;
inline constexpr std::uint32_t kModernMaxPasses = 10;
inline constexpr std::uint32_t kModernMaxMemoryKiB = 1024 * 1024;

struct ModernParameters {
    unsigned chunkExponent = 20;   // a chunk holds 2^e plain bytes
    std::uint32_t passes = 3;      // Argon2 t
    std::uint32_t memoryKiB = 65536;  // Argon2 m
    unsigned lanes = 1;            // Argon2 p

    bool operator==(const ModernParameters&) const = default;
};

// What writers use today; readers accept every value in range.
inline constexpr ModernParameters kModernWriterParameters{20, 3, 65536, 1};

bool modernParametersInRange(const ModernParameters& parameters);

struct ModernHeader {
    ModernParameters parameters;
    std::array<std::uint8_t, kModernSaltBytes> salt{};
    std::array<std::uint8_t, kModernPrefixBytes> noncePrefix{};

    std::size_t chunkBytes() const { return std::size_t{1} << parameters.chunkExponent; }
    bool operator==(const ModernHeader&) const = default;
};

using ModernHeaderBytes = std::array<std::uint8_t, kModernHeaderBytes>;

// The header as written. The parameters must be in range.
ModernHeaderBytes encodeModernHeader(const ModernHeader& header);

// The header at the start of `bytes`; nullopt when they are not this format (too short, another
// magic or id, a value out of range, a reserved byte not zero).
std::optional<ModernHeader> parseModernHeader(std::string_view bytes);

// True when `bytes` start with the magic (the rest may still be out of range).
bool startsWithModernMagic(std::string_view bytes);

// A header with the given parameters and a fresh salt and nonce prefix from the system's random
// source; nullopt when that source fails.
std::optional<ModernHeader> newModernHeader(const ModernParameters& parameters = kModernWriterParameters);

}  // namespace svk
