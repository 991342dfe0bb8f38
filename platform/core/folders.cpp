/*
 * Finds the user's home and application-data folders, builds and splits paths by plain string
 * handling, and creates, tests, lists and syncs folders through POSIX calls. homeFolder feeds
 * applicationDataFolder, whose result workFolderIn extends. parentFolder is shared by
 * createFolders, which climbs to the first existing parent, and by the device lookup behind
 * onSameFilesystem. No state is kept between calls.
 */
#include "platform/core/folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/core/files.h"

namespace svk {

std::string homeFolder() {
    std::string home;
    // A relative or empty $HOME is passed over, so the result is always absolute; trailing slashes
    // are trimmed afterwards, e.g. "/home/a//" gives "/home/a", while "/" stays "/".
    if (const char* env = std::getenv("HOME"); env != nullptr && env[0] == '/') {
        home = env;
    } else if (const passwd* entry = ::getpwuid(::getuid());
               entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/') {
        home = entry->pw_dir;
    } else {
        home = "/";
    }
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    return home;
}

std::string applicationDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return xdg;
    return pathInFolder(homeFolder(), ".local/share");
}

std::string workFolderIn(const std::string& applicationData) {
    std::string out = applicationData;
    // The slash is added only when missing, so "/d" and "/d/" both give "/d/" plus the work
    // folder's name; an empty input gives "/" plus the name.
    if (out.empty() || out.back() != '/') out.push_back('/');
    return out + kWorkFolderName;
}

bool folderExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool createFolders(const std::string& path, int& cause) {
    if (path.empty()) {
        cause = ENOENT;
        return false;
    }
    if (folderExists(path)) return true;
    std::string parent = parentFolder(path);
    // Missing parents are made first, from the top down; parent != path ends the recursion at "/"
    // or ".".
    if (parent != path && !folderExists(parent) && !createFolders(parent, cause)) return false;
    // EEXIST is accepted because another process may create the folder in between; the check below
    // still rejects a non-folder at the path with ENOTDIR.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        cause = errno;
        return false;
    }
    if (!folderExists(path)) {
        cause = ENOTDIR;
        return false;
    }
    return true;
}

bool folderWritable(const std::string& path, int& cause) {
    // access() tests with the real user and group IDs, not the effective ones.
    if (::access(path.c_str(), W_OK | X_OK) != 0) {
        cause = errno;
        return false;
    }
    return true;
}

std::string parentFolder(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    // E.g. "/a/b//" is trimmed to "/a/b", the last slash is at 2, so "/a"; "a" gives "." and "/a"
    // gives "/".
    std::size_t slash = p.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    p.resize(slash);
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

std::string pathInFolder(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

namespace {

// The device of the path, or of its nearest existing parent folder.
bool deviceOf(const std::string& path, dev_t& device) {
    std::string p = path;
    // The climb stops at "/" or ".", where up equals p and the lookup fails if even that cannot be
    // examined; the depth cap bounds the loop.
    for (int depth = 0; depth < 4096; ++depth) {
        struct stat st {};
        if (::stat(p.c_str(), &st) == 0) {
            device = st.st_dev;
            return true;
        }
        std::string up = parentFolder(p);
        if (up == p) return false;
        p = up;
    }
    return false;
}

}  // namespace

bool onSameFilesystem(const std::string& a, const std::string& b) {
    dev_t da{}, db{};
    return deviceOf(a, da) && deviceOf(b, db) && da == db;
}

std::vector<std::string> listFiles(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        // Links are not followed, so a symbolic link to a folder is listed; an entry removed
        // meanwhile is skipped.
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode)) continue;
        names.push_back(std::move(name));
    }
    ::closedir(dir);
    return names;
}

bool syncFolder(const std::string& path, int& cause) {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        cause = errno;
        return false;
    }
    // The File closes the descriptor on every return path.
    File folder(fd);
    return syncFile(folder, cause);
}

}  // namespace svk
