#include "platform/qt/private_folder.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include "platform/core/instance_lock.h"
#include "platform/core/private_folder.h"

namespace svk::platform {

QString defaultInstanceFolder() {
    // The same place the command-line companion looks for the lock.
    return QFile::decodeName(QByteArray::fromStdString(desktopInstanceFolder()));
}

bool ensurePrivateFolder(const QString& path, QString* error) {
    std::string reason;
    if (svk::ensurePrivateFolder(QFile::encodeName(path).toStdString(), reason)) return true;
    if (error) *error = QFile::decodeName(QByteArray::fromStdString(reason));
    return false;
}

}  // namespace svk::platform
