#pragma once
// Base64 with the standard alphabet and "=" padding, on one line. The texts of many passes are
// megabytes long, so every form works over whole buffers sized once: a table lookup per group,
// never an append per character.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace svk {

// The length of the Base64 text of `size` bytes.
constexpr std::size_t Base64EncodedSize(std::size_t size) { return (size + 2) / 3 * 4; }
// The most bytes the lenient decoder makes of `length` characters: three for every four, and the
// whole bytes that the six bits of each leftover character fill.
constexpr std::size_t Base64DecodedRoom(std::size_t length) { return length / 4 * 3 + length % 4 * 3 / 4; }

std::string Base64Encode(const void* data, std::size_t size);
// Writes exactly Base64EncodedSize(size) characters at `out`, which must not overlap `data`.
void Base64EncodeInto(const void* data, std::size_t size, char* out);

// Lenient: every character outside the alphabet is skipped; never fails.
std::string Base64Decode(std::string_view text);
// The lenient decoder writing at `out`, which has room for Base64DecodedRoom(text.size()) bytes or
// is text.data() itself: decoding in place is safe because the bytes never overtake the
// characters still to be read. Returns the number of bytes written.
std::size_t Base64DecodeInto(std::string_view text, char* out);

// The lenient decoder over a text that arrives in parts, each read as soon as it comes: a group
// that a part leaves unfinished is finished by the next. Decoding part by part and then finishing
// gives the bytes Base64Decode gives for the whole text.
class Base64Decoder {
public:
    // Room a part of `length` characters needs at `out`: the bytes of its groups, those of a
    // group begun before it, and a few bytes the loops store beyond what counts.
    static constexpr std::size_t partRoom(std::size_t length) { return Base64DecodedRoom(length) + 8; }
    // The bytes of every group the part completes; returns how many were written.
    std::size_t decodePart(std::string_view text, char* out);
    // The bytes of an unfinished last group (0 to 2); the decoder is then ready for a new text.
    std::size_t finish(char* out);

private:
    std::uint32_t group_ = 0;
    int have_ = 0;
};

// Strict: only the alphabet, in groups of four, "=" only to pad the last group, and the bits the
// padding leaves over all zero (as an encoder writes them); nullopt otherwise.
std::optional<std::string> Base64DecodeStrict(std::string_view text);

}  // namespace svk
