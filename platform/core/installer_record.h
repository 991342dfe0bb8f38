#pragma once
// The installer record: where the install step put the program for this user. The desktop
// program takes its data folder from it; the command-line companion uses it as its default.
//
// One small text file per user, $XDG_CONFIG_HOME/Silvervaultkeeperstudio/installer-record
// ($XDG_CONFIG_HOME defaults to ~/.config), UTF-8, one "Key=Value" per line:
//
//   ProductCode={5B7E2C94-3D1A-4F68-9E25-A1C4D7F08B36}
//   InstallLocation=/home/me/.local/opt/Silvervaultkeeperstudio/
//
// Lines starting with "#", empty lines and unknown keys are ignored; the value runs to the end
// of the line. InstallLocation is an absolute folder.
#include <optional>
#include <string>
#include <string_view>

namespace svk {

// The product code under which the installation is recorded.
inline constexpr char kProductCode[] = "{5B7E2C94-3D1A-4F68-9E25-A1C4D7F08B36}";

struct InstallerRecord {
    std::string productCode;
    std::string installLocation;  // always ends with "/"
};

// $XDG_CONFIG_HOME (when absolute), else $HOME/.config.
std::string userConfigFolder();
// Where the record of this user lives.
std::string installerRecordPath();

// Parses the text of a record; nullopt when a key is missing or the folder is not absolute.
std::optional<InstallerRecord> parseInstallerRecord(std::string_view text);
std::string formatInstallerRecord(const InstallerRecord& record);

// The installation folder recorded for the product code (ending with "/"); nullopt when there is
// no record, it cannot be read, or it names another product. `recordPath` empty: the user's.
std::optional<std::string> findInstallLocation(std::string_view productCode = kProductCode,
                                               const std::string& recordPath = {});

// Written by the install step (replaced atomically, folder created). 0 or the errno value.
int writeInstallerRecord(const std::string& installLocation, const std::string& recordPath = {});
// Removed by the uninstall step; a missing record is no error. 0 or the errno value.
int removeInstallerRecord(const std::string& recordPath = {});

}  // namespace svk
