#include "platform/core/installer_record.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/core/atomic_file.h"

namespace svk {

namespace {

constexpr char kRecordFolder[] = "/Silvervaultkeeperstudio";
constexpr char kRecordFile[] = "/installer-record";
constexpr std::size_t kMaxRecordSize = 64 * 1024;

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
    return "/";
}

std::string_view trimLineEnd(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    return line;
}

std::optional<std::string> readSmallFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string text;
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || text.size() > kMaxRecordSize) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

int makeFolders(const std::string& folder) {
    for (std::size_t pos = 1; pos <= folder.size(); ++pos) {
        if (pos != folder.size() && folder[pos] != '/') continue;
        std::string part = folder.substr(0, pos);
        if (::mkdir(part.c_str(), 0700) == 0 || errno == EEXIST) continue;
        int error = errno;
        struct stat st {};
        if (::stat(part.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return error;
    }
    return 0;
}

}  // namespace

std::string userConfigFolder() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/')
        return config;
    return homeFolder() + "/.config";
}

std::string installerRecordPath() { return userConfigFolder() + kRecordFolder + kRecordFile; }

std::optional<InstallerRecord> parseInstallerRecord(std::string_view text) {
    InstallerRecord record;
    while (!text.empty()) {
        auto end = text.find('\n');
        std::string_view line = trimLineEnd(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#') continue;
        auto eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::string_view key = line.substr(0, eq);
        std::string_view value = line.substr(eq + 1);
        if (key == "ProductCode") record.productCode = value;
        if (key == "InstallLocation") record.installLocation = value;
    }
    if (record.productCode.empty() || record.installLocation.empty() || record.installLocation.front() != '/')
        return std::nullopt;
    if (record.installLocation.back() != '/') record.installLocation.push_back('/');
    return record;
}

std::string formatInstallerRecord(const InstallerRecord& record) {
    return "# Written by the install step of Silvervaultkeeperstudio; removed by its uninstall step.\n"
           "ProductCode=" + record.productCode + "\nInstallLocation=" + record.installLocation + "\n";
}

std::optional<std::string> findInstallLocation(std::string_view productCode, const std::string& recordPath) {
    auto text = readSmallFile(recordPath.empty() ? installerRecordPath() : recordPath);
    if (!text) return std::nullopt;
    auto record = parseInstallerRecord(*text);
    if (!record || record->productCode != productCode) return std::nullopt;
    return record->installLocation;
}

int writeInstallerRecord(const std::string& installLocation, const std::string& recordPath) {
    if (installLocation.empty() || installLocation.front() != '/' ||
        installLocation.find('\n') != std::string::npos)
        return EINVAL;
    std::string path = recordPath.empty() ? installerRecordPath() : recordPath;
    if (int error = makeFolders(path.substr(0, path.rfind('/')))) return error;
    InstallerRecord record{kProductCode, installLocation};
    if (record.installLocation.back() != '/') record.installLocation.push_back('/');
    return writeFileAtomically(path, formatInstallerRecord(record));
}

int removeInstallerRecord(const std::string& recordPath) {
    std::string path = recordPath.empty() ? installerRecordPath() : recordPath;
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return errno;
    return 0;
}

}  // namespace svk
