#pragma once
// A folder that only the current user can enter, for the second-launch channel's socket and lock.
#include <QString>

namespace svk::platform {

// $XDG_RUNTIME_DIR/Silvervaultkeeperstudio when the runtime folder is ours and closed to others,
// else /tmp/Silvervaultkeeperstudio-<uid> (see platform/core/instance_lock.h). Not created.
QString defaultInstanceFolder();

// Creates `path` with mode 0700 when missing and checks that it is a real folder (not a link)
// owned by this user that nobody else may enter; a folder of ours with looser bits is tightened.
// Returns false with a reason in `error` when the folder cannot be trusted.
bool ensurePrivateFolder(const QString& path, QString* error);

}  // namespace svk::platform
