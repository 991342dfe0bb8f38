#pragma once
// The texts the stores report, and the one way they report them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/message_seam.h"

namespace svk {

inline constexpr char kWrongSettingsFile[] = "Wrong settings.dat";

inline std::string fileOpenErrorText(int error) { return "File open error " + std::to_string(error); }

inline std::string couldNotOpenFileText(const std::string& path, int error) {
    return "Could not open file \"" + path + "\", open error " + std::to_string(error);
}

inline std::string damagedSettingsText(const std::string& problem) {
    return "Damaged settings.dat: " + problem + ". The default settings are used.";
}

inline std::string damagedPasswordFileText(const std::string& problem) {
    return "Password file has been corrupted: " + problem + ".";
}

// The end of "Password file has been corrupted: ..." for bytes after the last record.
inline std::string leftOverText(std::size_t bytes, std::int32_t recordCount) {
    return std::to_string(bytes) + " bytes follow its " + std::to_string(recordCount) +
           (recordCount == 1 ? " record" : " records");
}

inline std::string keptUnreadFileText(const std::string& path, const std::string& backup) {
    return "\"" + path + "\" was not read at this start, so before it was saved over it has been kept as \"" +
           backup + "\".";
}

inline std::string couldNotKeepUnreadFileText(const std::string& path, int error) {
    return "\"" + path + "\" was not read at this start and could not be kept (error " + std::to_string(error) +
           "), so it has not been saved over.";
}

inline constexpr char kInterruptedChangeUndone[] =
    "A change of the stored passwords was cut short. It has been undone: the stored passwords are as they "
    "were before it.";

// A forms.dat beside the forms.svk in use: not read, not written, kept until the user decides.
inline std::string unusedFormsBesideModernText(const std::string& path) {
    return "\"" + path + "\" is not used: the stored passwords are in forms.svk. It may still hold stored "
           "passwords from before they were switched (in plain text or under an older password). Remove it once "
           "you no longer need it.";
}

// forms.svk is older than the last save recorded in the configuration.
inline std::string olderModernFormsText(const std::string& path, std::uint64_t found, std::uint64_t recorded) {
    return "\"" + path + "\" is an older copy of the stored passwords (save " + std::to_string(found) +
           ", while save " + std::to_string(recorded) +
           " was the last one here): was it restored from a backup? Entries added or changed since then are not in "
           "it, and passwords removed since then are back. Open this older copy?";
}

inline std::string olderModernFormsNotOpenedText(const std::string& path) {
    return "\"" + path + "\" was not opened: it is older than the stored passwords last saved here. Put the newer "
           "copy back, or confirm opening this one.";
}

// The key record of forms.svk did not match the file, which opened with the password.
inline std::string damagedModernRecordText(const std::string& folder, int writeError) {
    std::string text = "The record of the stored passwords' key in the configuration file of \"" + folder +
                       "\" was damaged; forms.svk opened with this password, so the password is right.";
    return writeError == 0 ? text + " The record has been written again."
                           : text + " The record could not be written again (error " + std::to_string(writeError) + ").";
}

// Errors: caption "Error", no group title, the exclamation mark.
inline void reportStoreError(const std::string& text) { ShowMessage("Error", "", text, kIconExclamation); }
inline void reportStoreWarning(const std::string& text) { ShowMessage("Warning", "", text, kIconExclamation); }

}  // namespace svk
