#include "cipher/base64.h"

#include "cipher/base64_forms.h"

#include <array>
#include <bit>
#include <cstring>

namespace svk {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> makeReverse() {
    std::array<std::int8_t, 256> r{};
    for (auto& v : r) v = -1;
    for (int i = 0; i < 64; ++i) r[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return r;
}

constexpr std::array<std::int8_t, 256> kReverse = makeReverse();

// Every pair of characters for the twelve bits they stand for: three bytes become two lookups.
constexpr std::array<char, 2 * 4096> makePairs() {
    std::array<char, 2 * 4096> pairs{};
    for (int v = 0; v < 4096; ++v) {
        pairs[2 * v] = kAlphabet[v >> 6];
        pairs[2 * v + 1] = kAlphabet[v & 63];
    }
    return pairs;
}

constexpr std::array<char, 2 * 4096> kPairs = makePairs();

// One table per place in a group of four, holding the character's six bits already where they
// land in the three bytes (byte k of the group at bits 8k..8k+7), so that a group is four lookups
// ORed together. A character outside the alphabet sets a bit above the three bytes instead.
constexpr std::uint32_t kNotInAlphabet = 0x01000000;

constexpr std::array<std::uint32_t, 256> makeDecodeTable(int place) {
    std::array<std::uint32_t, 256> table{};
    for (int c = 0; c < 256; ++c) {
        const int r = kReverse[c];
        if (r < 0) {
            table[c] = kNotInAlphabet;
            continue;
        }
        const auto v = static_cast<std::uint32_t>(r);
        switch (place) {
            case 0: table[c] = v << 2; break;
            case 1: table[c] = v >> 4 | (v & 0xF) << 12; break;
            case 2: table[c] = (v >> 2) << 8 | (v & 3) << 22; break;
            default: table[c] = v << 16; break;
        }
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kDecode0 = makeDecodeTable(0);
constexpr std::array<std::uint32_t, 256> kDecode1 = makeDecodeTable(1);
constexpr std::array<std::uint32_t, 256> kDecode2 = makeDecodeTable(2);
constexpr std::array<std::uint32_t, 256> kDecode3 = makeDecodeTable(3);

// The three bytes of four characters, or a value with kNotInAlphabet set.
inline std::uint32_t decodeGroup(const unsigned char* p) {
    return kDecode0[p[0]] | kDecode1[p[1]] | kDecode2[p[2]] | kDecode3[p[3]];
}

// Writes the three bytes of a decoded group; on little-endian machines as one four-byte store,
// whose fourth byte the next group overwrites, so `out` needs a byte of room beyond the three.
inline void storeGroupAsWord(char* out, std::uint32_t group) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, &group, 4);
    } else {
        out[0] = static_cast<char>(group);
        out[1] = static_cast<char>(group >> 8);
        out[2] = static_cast<char>(group >> 16);
    }
}

}  // namespace

namespace base64_forms {

const std::vector<Form>& availableForms() {
    static const std::vector<Form> forms = [] {
        std::vector<Form> found = {Form::Portable};
#if defined(SVK_BASE64_WIDE)
        // The checks include the operating system's saving of the wider registers.
        if (__builtin_cpu_supports("avx2")) found.push_back(Form::Avx2);
        if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
            __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi"))
            found.push_back(Form::Avx512Vbmi);
#endif
        return found;
    }();
    return forms;
}

Form widestForm() {
    static const Form widest = availableForms().back();
    return widest;
}

#if !defined(SVK_BASE64_WIDE)
// Built without the wide forms, whose steps then take nothing (and are never asked to).
std::size_t encodeAvx2(const unsigned char*, std::size_t, char*) { return 0; }
std::size_t decodeAvx2(const unsigned char*, std::size_t, char*) { return 0; }
std::size_t decodeAvx512Vbmi(const unsigned char*, std::size_t, char*) { return 0; }
#endif

void encodeInto(const void* data, std::size_t size, char* out, Form form) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    char* o = out;
    std::size_t i = 0;
    // Encoding is fast in the AVX2 steps already; the widest form uses them too.
    if (form != Form::Portable) {
        i = encodeAvx2(p, size, o);
        o += i / 3 * 4;
    }
    for (; i + 3 <= size; i += 3, o += 4) {
        const std::uint32_t v = std::uint32_t(p[i]) << 16 | std::uint32_t(p[i + 1]) << 8 | p[i + 2];
        std::memcpy(o, &kPairs[2 * (v >> 12)], 2);
        std::memcpy(o + 2, &kPairs[2 * (v & 0xFFF)], 2);
    }
    if (const std::size_t rest = size - i; rest != 0) {
        const std::uint32_t v = std::uint32_t(p[i]) << 16 | (rest == 2 ? std::uint32_t(p[i + 1]) << 8 : 0);
        o[0] = kAlphabet[v >> 18];
        o[1] = kAlphabet[(v >> 12) & 63];
        o[2] = rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        o[3] = '=';
    }
}

namespace {

// The wide steps of `form` from `p` while they take anything: the widest first, the narrower
// after it for what is left. Returns the characters taken; the bytes go to `o`.
std::size_t decodeSteps(const unsigned char* p, std::size_t length, char* o, Form form) {
    std::size_t taken = 0;
    if (form == Form::Avx512Vbmi) taken = decodeAvx512Vbmi(p, length, o);
    if (form != Form::Portable) taken += decodeAvx2(p + taken, length - taken, o + taken / 4 * 3);
    return taken;
}

}  // namespace

std::size_t decodeGroups(std::string_view text, char* out, Form form, std::uint32_t& group, int& have) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* const end = p + text.size();
    char* o = out;
    for (;;) {
        if (have == 0) {
            const std::size_t taken = decodeSteps(p, static_cast<std::size_t>(end - p), o, form);
            p += taken;
            o += taken / 4 * 3;
        }
        // Whole groups of the alphabet, while at least one more group follows: then the
        // four-byte store stays within the room, and in place it only overwrites characters of
        // the group just read.
        while (have == 0 && end - p >= 8) {
            const std::uint32_t bytes = decodeGroup(p);
            if (bytes & kNotInAlphabet) break;
            storeGroupAsWord(o, bytes);
            o += 3;
            p += 4;
        }
        if (p == end) break;
        // A character at a time around anything outside the alphabet, and at the end; the
        // steps above take over again once a group is complete.
        const int v = kReverse[*p++];
        if (v < 0) continue;
        group = group << 6 | static_cast<std::uint32_t>(v);
        if (++have == 4) {
            o[0] = static_cast<char>(group >> 16);
            o[1] = static_cast<char>(group >> 8);
            o[2] = static_cast<char>(group);
            o += 3;
            group = 0;
            have = 0;
        }
    }
    return static_cast<std::size_t>(o - out);
}

std::size_t decodeTail(std::uint32_t group, int have, char* out) {
    // A final group of k characters gives floor(6k / 8) bytes, taken from the top.
    if (have == 2) {
        out[0] = static_cast<char>(group >> 4);
        return 1;
    }
    if (have == 3) {
        out[0] = static_cast<char>(group >> 10);
        out[1] = static_cast<char>(group >> 2);
        return 2;
    }
    return 0;
}

std::size_t decodeInto(std::string_view text, char* out, Form form) {
    std::uint32_t group = 0;
    int have = 0;
    const std::size_t n = decodeGroups(text, out, form, group, have);
    return n + decodeTail(group, have, out + n);
}

}  // namespace base64_forms

void Base64EncodeInto(const void* data, std::size_t size, char* out) {
    base64_forms::encodeInto(data, size, out, base64_forms::widestForm());
}

std::size_t Base64DecodeInto(std::string_view text, char* out) {
    return base64_forms::decodeInto(text, out, base64_forms::widestForm());
}

std::size_t Base64Decoder::decodePart(std::string_view text, char* out) {
    return base64_forms::decodeGroups(text, out, base64_forms::widestForm(), group_, have_);
}

std::size_t Base64Decoder::finish(char* out) {
    const std::size_t n = base64_forms::decodeTail(group_, have_, out);
    group_ = 0;
    have_ = 0;
    return n;
}

std::string Base64Encode(const void* data, std::size_t size) {
    std::string out(Base64EncodedSize(size), '\0');
    Base64EncodeInto(data, size, out.data());
    return out;
}

std::string Base64Decode(std::string_view text) {
    std::string out(Base64DecodedRoom(text.size()), '\0');
    out.resize(Base64DecodeInto(text, out.data()));
    return out;
}

std::optional<std::string> Base64DecodeStrict(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    if (text.empty()) return std::string();
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t groups = text.size() / 4;
    std::string out(groups * 3, '\0');
    char* o = out.data();
    // Every group but the last holds four characters of the alphabet: the steps of the lenient
    // reader serve while they meet nothing else (they never reach the last group), the rest is
    // read a group at a time, whose four-byte store lands inside the bytes of the next.
    const std::size_t taken = base64_forms::decodeSteps(p, text.size(), o, base64_forms::widestForm());
    p += taken;
    o += taken / 4 * 3;
    for (std::size_t g = taken / 4; g + 1 < groups; ++g, p += 4, o += 3) {
        const std::uint32_t bytes = decodeGroup(p);
        if (bytes & kNotInAlphabet) return std::nullopt;
        storeGroupAsWord(o, bytes);
    }
    const int padding = p[3] == '=' ? (p[2] == '=' ? 2 : 1) : 0;
    std::uint32_t group = 0;
    for (int k = 0; k < 4 - padding; ++k) {
        const int v = kReverse[p[k]];
        if (v < 0) return std::nullopt;
        group = group << 6 | static_cast<std::uint32_t>(v);
    }
    group <<= 6 * padding;
    if ((padding == 1 && (group & 0xFF) != 0) || (padding == 2 && (group & 0xFFFF) != 0)) return std::nullopt;
    o[0] = static_cast<char>(group >> 16);
    o[1] = static_cast<char>(group >> 8);
    o[2] = static_cast<char>(group);
    out.resize(out.size() - static_cast<std::size_t>(padding));
    return out;
}

}  // namespace svk
