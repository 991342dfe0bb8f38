#pragma once
// Silvervaultkeeperstudio.conf in the installation folder: the program's own settings beside
// settings.dat, for what that file's fixed layout has no room for (the update server, the format
// choice). Text, one "key=value" per line; lines starting with "#", empty lines and lines without
// "=" are kept as they are. Keys and values are trimmed of blanks; of a key given twice the last
// line counts. Writing keeps every line it did not change, unknown keys included, and replaces
// the file atomically.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace svk {

inline constexpr char kAppConfigFileName[] = "Silvervaultkeeperstudio.conf";
// A configuration file is a few lines; anything larger is not one of ours.
inline constexpr std::size_t kMaxAppConfigSize = 1u << 20;

class AppConfig {
public:
    AppConfig() = default;
    // Parses the text of a file (LF or CR LF line ends).
    explicit AppConfig(std::string_view text);

    // Reads the file; a missing file gives an empty configuration. 0 or the errno value (then
    // the configuration is empty and the defaults apply).
    int load(const std::string& path);
    // Replaces the file atomically with the current lines. 0 or the errno value.
    int save(const std::string& path) const;

    std::optional<std::string> get(std::string_view key) const;
    std::string get(std::string_view key, std::string_view fallback) const;
    // Changes the last line of the key, or adds one at the end. The key must not be empty nor
    // hold "=" or a line break; the value must not hold a line break (such calls change nothing
    // and return false).
    bool set(std::string_view key, std::string_view value);
    // Removes every line of the key.
    void remove(std::string_view key);

    // The text as it is written.
    std::string text() const;

private:
    struct Line {
        std::string raw;  // the line as read, or as written for a set key
        std::string key;  // empty for comments, blank lines and lines without "="
        std::string value;
    };
    std::vector<Line> lines_;
};

// The configuration file of a folder.
std::string appConfigPath(const std::string& folder);

}  // namespace svk
