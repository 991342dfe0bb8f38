#include "platform/qt/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFileInfo>
#include <QFile>
#include <cerrno>
#include <cstring>

#include "platform/core/instance_lock.h"

namespace svk::platform {

QString defaultInstanceFolder() {
    // The same place the command-line companion looks for the lock.
    const QString lock = QFile::decodeName(QByteArray::fromStdString(desktopInstanceLockPath()));
    return QFileInfo(lock).path();
}

bool ensurePrivateFolder(const QString& path, QString* error) {
    const QByteArray native = QFile::encodeName(path);
    if (mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        if (error) *error = QStringLiteral("cannot create %1: %2").arg(path, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    struct stat st {};
    if (lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        if (error) *error = QStringLiteral("%1 is not a folder").arg(path);
        return false;
    }
    if (st.st_uid != geteuid()) {
        if (error) *error = QStringLiteral("%1 belongs to another user").arg(path);
        return false;
    }
    if ((st.st_mode & 077) != 0 && chmod(native.constData(), 0700) != 0) {
        if (error) *error = QStringLiteral("%1 is open to other users").arg(path);
        return false;
    }
    return true;
}

}  // namespace svk::platform
