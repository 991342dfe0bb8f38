/*
 * Holds a key=value text as a list of lines, each with its raw text and, when it has one, its
 * trimmed key and value. The text constructor splits and parses, and load fills the object through
 * it. get reads from the last line back, set rewrites or appends a line, and text joins the raw
 * lines for save. Lines that were not set go out as they were read, minus a CR before the line
 * end.
 */
#include "store/app_config.h"

#include <cerrno>

#include "platform/core/atomic_file.h"
#include "platform/core/files.h"
#include "platform/core/folders.h"

namespace svk {

namespace {

// Cuts spaces, tabs and CRs from both ends. All blanks give an empty view, and " a " gives first
// 1, last 1, so a length of 1.
std::string_view trimmed(std::string_view text) {
    // A stray carriage return counts as a blank, so a file from Windows reads the same after a write.
    constexpr std::string_view kBlanks = " \t\r";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

AppConfig::AppConfig(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(at, end - at);
        // Stepping past the line break means a final one adds no empty line: text ending in "a=1",
        // with or without a newline, gives one line, and text() writes it back ending in a
        // newline.
        at = end + 1;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        Line line{std::string(raw), {}, {}};
        const std::string_view content = trimmed(raw);
        const std::size_t equals = content.find('=');
        // A line like "=x" gets an empty key, which get and remove ignore.
        if (!content.empty() && content.front() != '#' && equals != std::string_view::npos) {
            line.key = std::string(trimmed(content.substr(0, equals)));
            line.value = std::string(trimmed(content.substr(equals + 1)));
        }
        lines_.push_back(std::move(line));
    }
}

int AppConfig::load(const std::string& path) {
    lines_.clear();
    std::string text;
    int error = 0;
    // A missing file counts as success with no lines. Any other read error also leaves lines_
    // empty.
    if (!readWholeRegularFile(path, text, error, kMaxAppConfigSize)) return error == ENOENT ? 0 : error;
    *this = AppConfig(text);
    return 0;
}

int AppConfig::save(const std::string& path) const { return writeFileAtomically(path, text()); }

std::optional<std::string> AppConfig::get(std::string_view key) const {
    for (auto line = lines_.rbegin(); line != lines_.rend(); ++line)
        if (!line->key.empty() && line->key == key) return line->value;
    return std::nullopt;
}

std::string AppConfig::get(std::string_view key, std::string_view fallback) const {
    std::optional<std::string> value = get(key);
    return value ? *value : std::string(fallback);
}

bool AppConfig::set(std::string_view key, std::string_view value) {
    key = trimmed(key);
    value = trimmed(value);
    if (key.empty() || key.front() == '#' || key.find_first_of("=\r\n") != std::string_view::npos ||
        value.find_first_of("\r\n") != std::string_view::npos)
        return false;
    Line line{std::string(key) + "=" + std::string(value), std::string(key), std::string(value)};
    for (auto it = lines_.rbegin(); it != lines_.rend(); ++it) {
        if (it->key == key) {
            *it = std::move(line);
            return true;
        }
    }
    lines_.push_back(std::move(line));
    return true;
}

void AppConfig::remove(std::string_view key) {
    std::erase_if(lines_, [&](const Line& line) { return !line.key.empty() && line.key == key; });
}

std::string AppConfig::text() const {
    std::string out;
    for (const Line& line : lines_) out += line.raw + "\n";
    return out;
}

std::string appConfigPath(const std::string& folder) { return pathInFolder(folder, kAppConfigFileName); }

}  // namespace svk
