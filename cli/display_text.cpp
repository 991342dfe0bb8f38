#include "cli/display_text.h"

#include <cstdio>

#include "platform/core/text_encoding.h"

namespace svk::cli {

std::string displayText(std::string_view bytes) { return utf8FromText(bytes); }

std::string jsonString(std::string_view bytes) {
    std::string text = displayText(bytes);
    std::string out = "\"";
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        switch (ch) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out.push_back(ch);
            }
        }
    }
    out.push_back('"');
    return out;
}

}  // namespace svk::cli
