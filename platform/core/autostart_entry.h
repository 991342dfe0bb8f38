#pragma once
// "Start at login" on a Linux desktop: the XDG autostart entry
// $XDG_CONFIG_HOME/autostart/Silvervaultkeeperstudio.desktop ($XDG_CONFIG_HOME defaults to
// ~/.config), written while the setting is on and removed while it is off. The desktop starts
// the program named in its Exec line when the user logs in.
#include <string>

namespace svk {

inline constexpr char kAutostartEntryName[] = "Silvervaultkeeperstudio.desktop";

// Where the entry of this user lives.
std::string autostartEntryPath();

// The entry that starts the program at `executablePath`. The path is quoted as the Desktop Entry
// Specification says, so folders with blanks, quotes, dollars or percent signs work.
std::string autostartEntryText(const std::string& executablePath);

// Writes the entry (replaced atomically, folder created) when `start` is on, else removes it; a
// missing entry is no error. 0 or the errno value. `entryPath` empty: the user's.
int synchroniseAutostartEntry(bool start, const std::string& executablePath, const std::string& entryPath = {});

}  // namespace svk
