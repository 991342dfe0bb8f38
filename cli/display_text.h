#pragma once
// Texts from the data files and from servers are bytes: shown as UTF-8 when they are valid UTF-8,
// else read as Windows-1252 (texts written by Windows installations), as the desktop program shows
// them. What reaches a terminal never carries controls that could steer it.
#include <string>
#include <string_view>

namespace svk::cli {

// The text as UTF-8 for the terminal.
std::string displayText(std::string_view bytes);

enum class TerminalLines { Keep, AsMarks };
// The text for a terminal: control characters (C0, DEL and C1, which start escape sequences) are
// shown as "?"; CR LF becomes the platform's line end. Line feeds and tabs stay with
// TerminalLines::Keep (a status of several lines), else they are "?" too (a cell of a table).
std::string terminalText(std::string_view bytes, TerminalLines lines = TerminalLines::Keep);

// The text as a JSON string literal (quotes included); every control, C1 too, is escaped.
std::string jsonString(std::string_view bytes);

}  // namespace svk::cli
