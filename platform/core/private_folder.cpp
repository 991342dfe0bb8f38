/*
 * Checks and creates folders that only the effective user owns and may enter. isPrivateFolder only
 * inspects the folder, while ensurePrivateFolder creates it if needed, verifies it and tightens
 * it, and fills `reason` on failure.
 */
#include "platform/core/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/folders.h"

namespace svk {

bool isPrivateFolder(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a symlink to a private folder fails S_ISDIR. Any group or
    // other permission bit disqualifies the folder.
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

bool ensurePrivateFolder(const std::string& path, std::string& reason) {
    if (path.empty() || path[0] != '/') {
        reason = "no private folder: \"" + path + "\" is not an absolute path";
        return false;
    }
    int cause = 0;
    const std::string parent = parentFolder(path);
    if (!folderExists(parent) && !createFolders(parent, cause)) {
        reason = "cannot create " + parent + ": " + std::strerror(cause);
        return false;
    }
    // EEXIST is accepted here because the lstat checks below decide whether an existing entry is
    // usable.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        reason = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        reason = path + " is not a folder";
        return false;
    }
    // A folder owned by someone else is refused even when its mode is 0700.
    if (st.st_uid != ::geteuid()) {
        reason = path + " belongs to another user";
        return false;
    }
    // Ours: nobody else could have made it looser than we did, so tightening is safe.
    if ((st.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0) {
        reason = path + " is open to other users";
        return false;
    }
    return true;
}

}  // namespace svk
