#pragma once
// Stored texts are bytes: UTF-8 when written here, Windows-1252 when they come from a Windows
// installation's forms.dat. Files meant for other programs get them as UTF-8 either way.
#include <string>
#include <string_view>

namespace svk {

// The bytes when they are valid UTF-8, else the bytes read as Windows-1252, in UTF-8.
std::string storeTextAsUtf8(std::string_view bytes);

}  // namespace svk
