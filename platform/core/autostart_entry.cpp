#include "platform/core/autostart_entry.h"

#include <cerrno>

#include "platform/core/atomic_file.h"
#include "platform/core/files.h"
#include "platform/core/folders.h"
#include "platform/core/installer_record.h"

namespace svk {

namespace {

// One argument of an Exec line: always in double quotes, with `"`, backquote, `$` and `\`
// escaped by a backslash; a literal `%` is doubled (it starts field codes).
std::string quotedExecArgument(const std::string& argument) {
    std::string out = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out.push_back('\\');
        if (c == '%') out.push_back('%');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

// A value of the "string" type: backslashes and control characters escaped.
std::string escapedStringValue(const std::string& value) {
    std::string out;
    for (char c : value) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

}  // namespace

std::string autostartEntryPath() { return userConfigFolder() + "/autostart/" + kAutostartEntryName; }

std::string autostartEntryText(const std::string& executablePath) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Silvervaultkeeperstudio\n"
           "Comment=Encrypts text and files with passwords\n"
           "Exec=" +
           escapedStringValue(quotedExecArgument(executablePath)) +
           "\n"
           "Terminal=false\n"
           // After the panel, so that the tray is there for the icon.
           "X-GNOME-Autostart-Phase=Applications\n"
           "X-KDE-autostart-after=panel\n";
}

int synchroniseAutostartEntry(bool start, const std::string& executablePath, const std::string& entryPath) {
    const std::string path = entryPath.empty() ? autostartEntryPath() : entryPath;
    int cause = 0;
    if (!start) {
        if (!fileExists(path)) return 0;
        return removeFile(path, cause) || cause == ENOENT ? 0 : cause;
    }
    if (!createFolders(parentFolder(path), cause)) return cause;
    return writeFileAtomically(path, autostartEntryText(executablePath));
}

}  // namespace svk
