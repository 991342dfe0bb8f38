/*
 * Wraps container bytes in the Base64 armor and finds them again. armorModernContainer writes the
 * BEGIN line, 64-character lines and the END line. detectModernText accepts raw container bytes as
 * they are, or extracts and strictly decodes the armored body, and otherwise reports Compatible or
 * Broken.
 */
#include "cipher/modern_armor.h"

#include "cipher/base64.h"
#include "cipher/modern_header.h"

namespace svk {

namespace {

bool isWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

std::string armorModernContainer(std::string_view container) {
    const std::string base64 = Base64Encode(container.data(), container.size());
    std::string out;
    out.reserve(base64.size() + base64.size() / kModernArmorLineLength + 2 * sizeof kModernArmorBegin + 4);
    out.append(kModernArmorBegin).push_back('\n');
    // append clamps the count at the end of the text, so 100 Base64 characters give one line of 64
    // and one of 36.
    for (std::size_t i = 0; i < base64.size(); i += kModernArmorLineLength)
        out.append(base64, i, kModernArmorLineLength).push_back('\n');
    out.append(kModernArmorEnd).push_back('\n');
    return out;
}

ModernTextInput detectModernText(std::string_view text) {
    if (startsWithModernMagic(text)) return {ModernTextKind::Modern, std::string(text)};
    const std::size_t begin = text.find(kModernArmorBegin);
    if (begin == std::string_view::npos) return {};
    const std::size_t bodyStart = begin + std::string_view(kModernArmorBegin).size();
    const std::size_t end = text.find(kModernArmorEnd, bodyStart);
    if (end == std::string_view::npos) return {ModernTextKind::Broken, {}};
    // The lines joined into a buffer of the body's size, then read as one Base64 text.
    std::string base64(end - bodyStart, '\0');
    std::size_t length = 0;
    // Each character is written at length, but length advances only past non-white ones, so the
    // next character overwrites a white one: " QU\nJD " becomes "QUJD" after the resize.
    for (char c : text.substr(bodyStart, end - bodyStart)) {
        base64[length] = c;
        length += isWhiteSpace(c) ? 0 : 1;
    }
    base64.resize(length);
    auto container = Base64DecodeStrict(base64);
    if (!container) return {ModernTextKind::Broken, {}};
    return {ModernTextKind::Modern, std::move(*container)};
}

}  // namespace svk
