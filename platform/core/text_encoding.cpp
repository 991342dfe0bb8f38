/*
 * Handles text encoding: appendUtf8 encodes one code point, isValidUtf8 checks strict UTF-8, and
 * utf8FromText returns valid UTF-8 input unchanged. Any other input is re-read byte by byte as
 * Windows-1252 and re-encoded through appendUtf8.
 */
#include "platform/core/text_encoding.h"

#include <cstdint>

namespace svk {

namespace {

// Windows-1252 at 0x80..0x9F; the five unassigned bytes keep their C1 code point. The rest equals
// Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

// Picks 1 to 4 bytes according to the size of the code point. For example, U+00E9 gives 0xC0|3 =
// 0xC3, then 0x80|0x29 = 0xA9.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool isValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        int extra;
        std::uint32_t cp, min;
        // The lead byte gives the number of continuation bytes, its payload bits, and the smallest
        // code point that length may encode.
        if ((b & 0xE0) == 0xC0) extra = 1, cp = b & 0x1F, min = 0x80;
        else if ((b & 0xF0) == 0xE0) extra = 2, cp = b & 0x0F, min = 0x800;
        else if ((b & 0xF8) == 0xF0) extra = 3, cp = b & 0x07, min = 0x10000;
        else return false;
        // Every continuation byte must lie inside the input, so a three-byte lead in the last two
        // positions fails.
        if (i + static_cast<std::size_t>(extra) >= bytes.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            auto c = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // No overlong forms, no surrogates, nothing beyond the last code point.
        if (cp < min || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
        // For example, 0xC0 0x80 decodes to 0, which is below min 0x80 and so is rejected as
        // overlong.
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

std::string utf8FromText(std::string_view bytes) {
    // The choice applies to the whole input: one bad sequence makes every byte, including valid
    // multibyte ones, go through the single-byte path.
    if (isValidUtf8(bytes)) return std::string(bytes);
    std::string out;
    // A starting size only; the table values need up to three bytes each, and the string grows
    // when it must.
    out.reserve(bytes.size() * 2);
    // Each byte becomes exactly one code point. Bytes 0x80 to 0x9F are looked up at index b -
    // 0x80, and all other bytes keep their own value.
    for (unsigned char b : bytes) appendUtf8(out, b >= 0x80 && b <= 0x9F ? kCp1252High[b - 0x80] : b);
    return out;
}

}  // namespace svk
