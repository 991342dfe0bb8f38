#pragma once
// The one boundary between 8-bit texts (std::string bytes below the user interface) and QString.
#include <QString>
#include <string>

namespace svk::ui {

// Bytes -> QString: UTF-8 when the bytes are valid UTF-8, else Windows-1252 (texts made by Windows
// installations).
QString toQString(const std::string& bytes);

// QString -> bytes: UTF-8.
std::string toBytes(const QString& text);

}  // namespace svk::ui
