/*
 * Turns the body of an update server's version file into a message and a list of records, and
 * finds records in that list. `pieces` splits text on one separator. `parseVersionField` builds a
 * version from the dot-separated pieces, and `parseVersionFile` applies it to the first two
 * semicolon fields of each line after the first blank line. `latestRecord` and `recordFor` return
 * pointers into `file.records`, which stay valid only while that file and its vector are
 * unchanged.
 */
#include "update/version_file.h"

#include "cipher/encrypted_text.h"

namespace svk {

namespace {

// The pieces of text between separators; runs of separators count as one and separators at
// either end give no empty piece.
std::vector<std::string_view> pieces(std::string_view text, char separator) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at < text.size()) {
        // Skipping a whole run of separators here means no empty piece is ever pushed, so ".1..2."
        // yields "1" and "2".
        at = text.find_first_not_of(separator, at);
        if (at == std::string_view::npos) break;
        std::size_t end = text.find(separator, at);
        if (end == std::string_view::npos) end = text.size();
        out.push_back(text.substr(at, end - at));
        at = end;
    }
    return out;
}

std::uint16_t versionNumber(std::string_view piece) {
    // Held as a 16-bit unsigned number: the C conversion keeps the low 16 bits.
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(ParseDecimalNumber(piece)));
}

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
    const std::size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos) return {};
    // The last non-white character cannot be missing, because `first` already found one.
    return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

}  // namespace

std::optional<ProductVersion> parseVersionField(std::string_view field) {
    const std::vector<std::string_view> parts = pieces(field, '.');
    if (parts.empty()) return std::nullopt;
    ProductVersion version;
    version.major = versionNumber(parts[0]);
    version.minor = parts.size() > 1 ? versionNumber(parts[1]) : 0;
    return version;
}

std::optional<VersionFile> parseVersionFile(std::string_view body) {
    // Only the first blank line splits the text; later blank lines become runs of '\n' that
    // `pieces` skips.
    const std::size_t blank = body.find("\n\n");
    if (blank == std::string_view::npos) return std::nullopt;
    VersionFile file;
    file.message = std::string(trimmed(body.substr(0, blank)));
    for (std::string_view line : pieces(body.substr(blank + 2), '\n')) {
        const std::vector<std::string_view> fields = pieces(line, ';');
        if (fields.size() < 2) continue;
        const auto latest = parseVersionField(fields[0]);
        const auto installed = parseVersionField(fields[1]);
        // A field made only of dots has no pieces and gives nullopt, so its line is dropped.
        if (!latest || !installed) continue;
        // Fields after the third are ignored: "2.1;2.0;n;x" keeps the note "n".
        file.records.push_back({*latest, *installed, fields.size() > 2 ? std::string(fields[2]) : std::string()});
    }
    return file;
}

const VersionRecord* latestRecord(const VersionFile& file) {
    const VersionRecord* latest = nullptr;
    for (const VersionRecord& record : file.records)
        if (latest == nullptr || record.latest > latest->latest) latest = &record;
    return latest;
}

const VersionRecord* recordFor(const VersionFile& file, ProductVersion version) {
    for (const VersionRecord& record : file.records)
        if (record.installed == version) return &record;
    return nullptr;
}

}  // namespace svk
