/*
 * Reads the clipboard-clear setting as seconds, using the default whenever the key is absent or
 * malformed, or the file cannot be loaded.
 */
#include "store/clipboard_lifetime.h"

namespace svk {

std::optional<int> parseClipboardClearSeconds(std::string_view text) {
    // Five digits keep value under 100000, so it cannot overflow before the range check. "00030"
    // gives 30; signs and blanks are refused.
    if (text.empty() || text.size() > 5) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > kMaxClipboardClearSeconds) return std::nullopt;
    return value;
}

int chosenClipboardClearSeconds(const AppConfig& config) {
    const std::optional<std::string> value = config.get(kClipboardClearKey);
    if (!value) return kDefaultClipboardClearSeconds;
    return parseClipboardClearSeconds(*value).value_or(kDefaultClipboardClearSeconds);
}

int chosenClipboardClearSeconds(const std::string& folder) {
    AppConfig config;
    if (config.load(appConfigPath(folder)) != 0) return kDefaultClipboardClearSeconds;
    return chosenClipboardClearSeconds(config);
}

}  // namespace svk
