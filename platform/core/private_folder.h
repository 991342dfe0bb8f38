#pragma once
// Folders that only the current user may enter: where the desktop program keeps its lock and the
// socket a second launch talks to. A folder that another user owns or may enter could hold their
// lock or socket in our place (blocking or impersonating the program), so it is never used.
#include <string>

namespace svk {

// True when `path` is a real folder (not a link) owned by this user that nobody else may enter.
bool isPrivateFolder(const std::string& path);

// Creates `path` with mode 0700 when missing (missing parents too, owner-only) and checks that
// it is a real folder owned by this user; a folder of ours with looser bits is tightened.
// False with the reason in `reason` when it cannot be trusted.
bool ensurePrivateFolder(const std::string& path, std::string& reason);

}  // namespace svk
