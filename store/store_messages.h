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

// Errors: caption "Error", no group title, the exclamation mark.
inline void reportStoreError(const std::string& text) { ShowMessage("Error", "", text, kIconExclamation); }
inline void reportStoreWarning(const std::string& text) { ShowMessage("Warning", "", text, kIconExclamation); }

}  // namespace svk
