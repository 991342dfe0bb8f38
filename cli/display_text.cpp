/*
 * Turns arbitrary bytes into text fit for a terminal or for JSON. displayText converts bytes to
 * UTF-8 with utf8FromText. terminalText first replaces C0 controls and DEL with '?', optionally
 * keeping line feeds and tabs and dropping the CR of each CR LF, then converts, then replaces each
 * UTF-8 C1 control with one '?'. jsonString converts first and then escapes quotes, backslashes
 * and controls, C1 included, as JSON requires.
 */
#include "cli/display_text.h"

#include <cstdio>

#include "platform/core/text_encoding.h"

namespace svk::cli {

namespace {

// U+0080..U+009F in UTF-8: C2 80 .. C2 9F.
bool isC1At(const std::string& utf8, std::size_t i) {
    // i + 1 is checked against the size before the second byte is read, so a lone 0xC2 at the end
    // is not matched.
    return static_cast<unsigned char>(utf8[i]) == 0xC2 && i + 1 < utf8.size() &&
           static_cast<unsigned char>(utf8[i + 1]) >= 0x80 && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F;
}

}  // namespace

std::string displayText(std::string_view bytes) { return utf8FromText(bytes); }

std::string terminalText(std::string_view bytes, TerminalLines lines) {
    const bool keepLines = lines == TerminalLines::Keep;
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // With lines kept, a CR followed by LF is dropped so CR LF becomes LF; a lone CR still
        // becomes '?'.
        if (keepLines && c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        if ((keepLines && (c == '\n' || c == '\t')) || (c >= 0x20 && c != 0x7F)) out.push_back(static_cast<char>(c));
        else out.push_back('?');
    }
    // C1 controls (U+0080..U+009F) steer some terminals as well.
    std::string shown = displayText(out);
    std::string safe;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (isC1At(shown, i)) {
            safe.push_back('?');
            // Skips the pair's second byte, so one C1 character becomes one '?'.
            ++i;
        } else {
            safe.push_back(shown[i]);
        }
    }
    return safe;
}

std::string jsonString(std::string_view bytes) {
    std::string text = displayText(bytes);
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        auto c = static_cast<unsigned char>(ch);
        switch (ch) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: {
            // A C1 control is two bytes in UTF-8; other bytes from 0x80 up are parts of characters.
            const bool c1 = isC1At(text, i);
            if (c1) c = static_cast<unsigned char>(text[++i]);
            if (c1 || c < 0x20 || c == 0x7F) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out.push_back(ch);
            }
        }
        }
    }
    out.push_back('"');
    return out;
}

}  // namespace svk::cli
