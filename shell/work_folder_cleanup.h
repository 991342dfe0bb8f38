#pragma once
// Removing the temporary files that file jobs leave in the work folder.
#include <string>

namespace svk {

// Deletes every entry of `folder` (sub-folders not entered) that is not a folder and whose name
// ends in ".tmp", exactly in that case. A missing folder and files that cannot be deleted are
// skipped silently. Returns how many files were deleted.
int deleteTemporaryFiles(const std::string& folder);

}  // namespace svk
