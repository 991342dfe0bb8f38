/*
 * Finds, reads, writes and removes the per-user installer record, a small Key=Value text file in
 * the user's config folder. The install step calls writeInstallerRecord, which creates the parent
 * folder and replaces the file atomically with the text from formatInstallerRecord.
 * findInstallLocation reads the file back through parseInstallerRecord and accepts it only when
 * the product code matches. Each entry point takes an optional path and uses installerRecordPath
 * when that path is empty.
 */
#include "platform/core/installer_record.h"

#include <cerrno>
#include <cstdlib>

#include "platform/core/atomic_file.h"
#include "platform/core/files.h"
#include "platform/core/folders.h"

namespace svk {

namespace {

// Both names are appended straight onto the config folder, so they carry their own leading
// slashes.
constexpr char kRecordFolder[] = "/Silvervaultkeeperstudio";
constexpr char kRecordFile[] = "/installer-record";
constexpr std::size_t kMaxRecordSize = 64 * 1024;

// Drops trailing carriage returns, spaces and tabs, so files with CRLF line ends still parse.
// Leading spaces are kept, so " ProductCode=x" matches no key.
std::string_view trimLineEnd(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    return line;
}

}  // namespace

std::string userConfigFolder() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/')
        return config;
    return pathInFolder(homeFolder(), ".config");
}

std::string installerRecordPath() { return userConfigFolder() + kRecordFolder + kRecordFile; }

std::optional<InstallerRecord> parseInstallerRecord(std::string_view text) {
    InstallerRecord record;
    while (!text.empty()) {
        auto end = text.find('\n');
        std::string_view line = trimLineEnd(text.substr(0, end));
        // With no newline left, the rest of the text is the last line and is consumed whole, which
        // ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#') continue;
        auto eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::string_view key = line.substr(0, eq);
        std::string_view value = line.substr(eq + 1);
        // A repeated key overwrites the earlier value. The value is everything after the first
        // '=', so "A=b=c" gives key A and value "b=c".
        if (key == "ProductCode") record.productCode = value;
        if (key == "InstallLocation") record.installLocation = value;
    }
    if (record.productCode.empty() || record.installLocation.empty() || record.installLocation.front() != '/')
        return std::nullopt;
    // For example, InstallLocation=/opt/a is returned as /opt/a/, which keeps the struct's
    // trailing-slash rule.
    if (record.installLocation.back() != '/') record.installLocation.push_back('/');
    return record;
}

std::string formatInstallerRecord(const InstallerRecord& record) {
    return "# Written by the install step of Silvervaultkeeperstudio; removed by its uninstall step.\n"
           "ProductCode=" + record.productCode + "\nInstallLocation=" + record.installLocation + "\n";
}

std::optional<std::string> findInstallLocation(std::string_view productCode, const std::string& recordPath) {
    std::string text;
    int cause = 0;
    // The read is capped at kMaxRecordSize (64 KiB). Any failure, including a missing file, gives
    // nullopt and the cause is dropped.
    if (!readWholeFile(recordPath.empty() ? installerRecordPath() : recordPath, text, cause, kMaxRecordSize))
        return std::nullopt;
    auto record = parseInstallerRecord(text);
    if (!record || record->productCode != productCode) return std::nullopt;
    return record->installLocation;
}

int writeInstallerRecord(const std::string& installLocation, const std::string& recordPath) {
    // A newline inside the location would start a new line in the file and change what parsing
    // reads back, so it is refused.
    if (installLocation.empty() || installLocation.front() != '/' ||
        installLocation.find('\n') != std::string::npos)
        return EINVAL;
    std::string path = recordPath.empty() ? installerRecordPath() : recordPath;
    int cause = 0;
    if (!createFolders(parentFolder(path), cause)) return cause;
    InstallerRecord record{kProductCode, installLocation};
    if (record.installLocation.back() != '/') record.installLocation.push_back('/');
    return writeFileAtomically(path, formatInstallerRecord(record));
}

int removeInstallerRecord(const std::string& recordPath) {
    std::string path = recordPath.empty() ? installerRecordPath() : recordPath;
    int cause = 0;
    // A record that is already gone counts as removed, so running the uninstall step twice still
    // returns 0.
    if (!removeFile(path, cause) && cause != ENOENT) return cause;
    return 0;
}

}  // namespace svk
