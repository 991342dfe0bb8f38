/*
 * Loads the program's pictures from the Qt resource bundle by resource number: an icon collects
 * every listed size found, a bitmap is one PNG or an empty pixmap.
 */
#include "resources/image_resources.h"

#include <QFile>

namespace svk::ui {

QIcon iconById(int id) {
    QIcon icon;
    for (int size : {16, 20, 24, 32, 48, 64}) {
        const QString path = QStringLiteral(":/images/icon%1_%2.png").arg(id).arg(size);
        if (QFile::exists(path)) icon.addFile(path, QSize(size, size));
    }
    return icon;
}

QPixmap bitmapById(int id) {
    const QString path = QStringLiteral(":/images/bitmap%1.png").arg(id);
    return QFile::exists(path) ? QPixmap(path) : QPixmap();
}

}  // namespace svk::ui
