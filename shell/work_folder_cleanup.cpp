/*
 * Lists the folder's entries and, for each name ending in ".tmp" whose path exists, calls
 * removeFile, counting only the removals that report success.
 */
#include "shell/work_folder_cleanup.h"

#include <string_view>

#include "platform/core/files.h"
#include "platform/core/folders.h"

namespace svk {

int deleteTemporaryFiles(const std::string& folder) {
    constexpr std::string_view kSuffix = ".tmp";
    int deleted = 0;
    for (const std::string& name : listFiles(folder)) {
        if (!std::string_view(name).ends_with(kSuffix)) continue;
        const std::string path = folder + "/" + name;
        int cause = 0;
        if (fileExists(path) && removeFile(path, cause)) ++deleted;
    }
    return deleted;
}

}  // namespace svk
