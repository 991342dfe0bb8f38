#pragma once
// How long a secret the program put on the clipboard (a decrypted text, a password) stays there:
// the key "clipboard-clear-seconds" of Silvervaultkeeperstudio.conf, a whole number of seconds,
// 0 for never. Beside settings.dat, whose fixed layout other installations share.
#include <optional>
#include <string>
#include <string_view>

#include "store/app_config.h"

namespace svk {

inline constexpr char kClipboardClearKey[] = "clipboard-clear-seconds";
inline constexpr int kDefaultClipboardClearSeconds = 30;
// A day: longer is the same as never to the user, and keeps the timer's milliseconds in range.
inline constexpr int kMaxClipboardClearSeconds = 86400;

// "0" to "86400" in decimal digits; nullopt for anything else.
std::optional<int> parseClipboardClearSeconds(std::string_view text);

// The choice in `config`, the default when the key is missing or holds anything else.
int chosenClipboardClearSeconds(const AppConfig& config);
// The same from the configuration file of `folder` (a missing or unreadable file: the default).
int chosenClipboardClearSeconds(const std::string& folder);

}  // namespace svk
