#pragma once
// A folder that only the current user can enter, for the second-launch channel's socket and lock.
#include <QString>

namespace svk::platform {

// The folder platform/core/instance_lock.h chooses (the runtime folder, /tmp, or one under the
// home folder), created private. Empty, with the reason in `error`, when none can be had.
QString defaultInstanceFolder(QString* error = nullptr);

// platform/core/private_folder.h for Qt: creates `path` (and missing parents) with mode 0700 when
// missing and checks that it is a real folder (not a link) owned by this user that nobody else may
// enter; a folder of ours with looser bits is tightened. Returns false with a reason in `error`
// when the folder cannot be trusted.
bool ensurePrivateFolder(const QString& path, QString* error);

}  // namespace svk::platform
