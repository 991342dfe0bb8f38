#pragma once
// The one place that reads 8-bit texts of the data files, the formats and the clipboard: UTF-8
// when the bytes are valid UTF-8 (texts made here), else Windows-1252 (texts made by Windows
// installations). Both the desktop program and the command-line companion show texts this way.
#include <string>
#include <string_view>

namespace svk {

bool isValidUtf8(std::string_view bytes);
// The bytes as UTF-8: unchanged when they are valid UTF-8, else read as Windows-1252.
std::string utf8FromText(std::string_view bytes);
// Appends one code point (up to U+10FFFF, no surrogate) in UTF-8.
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace svk
