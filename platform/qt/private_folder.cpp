#include "platform/qt/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>

namespace svk::platform {

namespace {

// The runtime folder counts only when it is an absolute path to a folder of ours closed to others
// (a foreign or shared runtime folder would let someone else plant the socket).
bool usableRuntimeFolder(const QByteArray& path) {
    if (path.isEmpty() || path.front() != '/') return false;
    struct stat st {};
    if (lstat(path.constData(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

}  // namespace

QString defaultInstanceFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (usableRuntimeFolder(runtime))
        return QDir(QString::fromLocal8Bit(runtime)).filePath(QStringLiteral("Silvervaultkeeperstudio"));
    return QStringLiteral("/tmp/Silvervaultkeeperstudio-%1").arg(geteuid());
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
