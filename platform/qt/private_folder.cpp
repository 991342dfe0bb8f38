/*
 * Qt wrappers over the core folder helpers. Paths reach them in the local file encoding through
 * QFile::encodeName, and folders and reasons come back through decodeName.
 */
#include "platform/qt/private_folder.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include "platform/core/instance_lock.h"
#include "platform/core/private_folder.h"

namespace svk::platform {

QString defaultInstanceFolder(QString* error) {
    // One of the places where the command-line companion looks for the lock.
    std::string reason;
    const std::string folder = prepareInstanceFolder(instanceFolderPlaces(), reason);
    // A reason is copied only when no folder came back, and only when the caller passed somewhere
    // to put it.
    if (folder.empty() && error) *error = QFile::decodeName(QByteArray::fromStdString(reason));
    return QFile::decodeName(QByteArray::fromStdString(folder));
}

bool ensurePrivateFolder(const QString& path, QString* error) {
    std::string reason;
    if (svk::ensurePrivateFolder(QFile::encodeName(path).toStdString(), reason)) return true;
    if (error) *error = QFile::decodeName(QByteArray::fromStdString(reason));
    return false;
}

}  // namespace svk::platform
