/*
 * Encodes, parses and creates the 48-byte modern header. Encoding writes fixed offsets, with the
 * two 32-bit values in little-endian order. Parsing accepts only bytes that a valid encode could
 * produce: the right magic and ids, zero reserved bytes, and parameters in range. newModernHeader
 * draws the salt and the nonce prefix from the system random source.
 */
#include "cipher/modern_header.h"

#include <algorithm>
#include <cstring>

#include "platform/core/random.h"

namespace svk {

namespace {

// Layout by byte: magic 0–7, kdf id 8, cipher id 9, chunk exponent 10, lanes 11, passes 12–15,
// memory 16–19, salt 20–35 (16 bytes), nonce prefix 36–42 (7 bytes), and reserved 43–47 up to
// kModernHeaderBytes.
constexpr std::size_t kKdfOffset = 8;
constexpr std::size_t kCipherOffset = 9;
constexpr std::size_t kExponentOffset = 10;
constexpr std::size_t kLanesOffset = 11;
constexpr std::size_t kPassesOffset = 12;
constexpr std::size_t kMemoryOffset = 16;
constexpr std::size_t kSaltOffset = 20;
constexpr std::size_t kPrefixOffset = 36;
constexpr std::size_t kReservedOffset = 43;

void putLittleEndian32(std::uint8_t* out, std::uint32_t value) {
    // Least significant byte first: 65536 (0x00010000) is written as 00 00 01 00.
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t getLittleEndian32(const std::uint8_t* in) {
    return std::uint32_t(in[0]) | std::uint32_t(in[1]) << 8 | std::uint32_t(in[2]) << 16 | std::uint32_t(in[3]) << 24;
}

}  // namespace

bool modernParametersInRange(const ModernParameters& p) {
    // Memory must be at least 8 KiB per lane: 4 lanes need at least 32 KiB. The exponent (at most
    // 24) and the lanes (at most 8) each fit the single byte they are given.
    return p.chunkExponent >= kModernMinChunkExponent && p.chunkExponent <= kModernMaxChunkExponent &&
           p.lanes >= 1 && p.lanes <= kModernMaxLanes && p.passes >= 1 && p.passes <= kModernMaxPasses &&
           p.memoryKiB >= 8 * p.lanes && p.memoryKiB <= kModernMaxMemoryKiB;
}

ModernHeaderBytes encodeModernHeader(const ModernHeader& header) {
    ModernHeaderBytes out{};
    std::copy(kModernMagic.begin(), kModernMagic.end(), out.begin());
    out[kKdfOffset] = kModernKdfArgon2id;
    out[kCipherOffset] = kModernCipherAes256Gcm;
    out[kExponentOffset] = static_cast<std::uint8_t>(header.parameters.chunkExponent);
    out[kLanesOffset] = static_cast<std::uint8_t>(header.parameters.lanes);
    putLittleEndian32(&out[kPassesOffset], header.parameters.passes);
    putLittleEndian32(&out[kMemoryOffset], header.parameters.memoryKiB);
    std::copy(header.salt.begin(), header.salt.end(), out.begin() + kSaltOffset);
    std::copy(header.noncePrefix.begin(), header.noncePrefix.end(), out.begin() + kPrefixOffset);
    return out;  // the reserved bytes stay zero
}

bool startsWithModernMagic(std::string_view bytes) {
    return bytes.size() >= kModernMagic.size() &&
           std::memcmp(bytes.data(), kModernMagic.data(), kModernMagic.size()) == 0;
}

std::optional<ModernHeader> parseModernHeader(std::string_view bytes) {
    if (bytes.size() < kModernHeaderBytes || !startsWithModernMagic(bytes)) return std::nullopt;
    const auto* in = reinterpret_cast<const std::uint8_t*>(bytes.data());
    // The ids are checked first, then the reserved bytes; any mismatch means nullopt, the same
    // result as a wrong magic.
    if (in[kKdfOffset] != kModernKdfArgon2id || in[kCipherOffset] != kModernCipherAes256Gcm) return std::nullopt;
    if (std::any_of(in + kReservedOffset, in + kModernHeaderBytes, [](std::uint8_t b) { return b != 0; }))
        return std::nullopt;
    ModernHeader header;
    header.parameters.chunkExponent = in[kExponentOffset];
    header.parameters.lanes = in[kLanesOffset];
    header.parameters.passes = getLittleEndian32(in + kPassesOffset);
    header.parameters.memoryKiB = getLittleEndian32(in + kMemoryOffset);
    // The range check runs before the salt is copied, so an out-of-range header yields nothing at
    // all.
    if (!modernParametersInRange(header.parameters)) return std::nullopt;
    std::copy(in + kSaltOffset, in + kSaltOffset + kModernSaltBytes, header.salt.begin());
    std::copy(in + kPrefixOffset, in + kPrefixOffset + kModernPrefixBytes, header.noncePrefix.begin());
    return header;
}

// The parameters are not checked here; sealing checks them before it encodes the header.
std::optional<ModernHeader> newModernHeader(const ModernParameters& parameters) {
    ModernHeader header;
    header.parameters = parameters;
    if (!fillRandomBytes(header.salt.data(), header.salt.size()) ||
        !fillRandomBytes(header.noncePrefix.data(), header.noncePrefix.size()))
        return std::nullopt;
    return header;
}

}  // namespace svk
