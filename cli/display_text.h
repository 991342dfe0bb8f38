#pragma once
// Texts from the data files are bytes: shown as UTF-8 when they are valid UTF-8, else read as
// Windows-1252 (texts written by Windows installations), as the desktop program shows them.
#include <string>
#include <string_view>

namespace svk::cli {

// The text as UTF-8 for the terminal.
std::string displayText(std::string_view bytes);
// The text as a JSON string literal (quotes included).
std::string jsonString(std::string_view bytes);

}  // namespace svk::cli
