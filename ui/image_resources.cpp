#include "ui/image_resources.h"

#include <QFile>

// The pictures live in a static library: its resource initialiser runs only when called.
static void initialiseImages() {
    static const bool done = [] {
        Q_INIT_RESOURCE(images);
        return true;
    }();
    (void)done;
}

namespace svk::ui {

QIcon iconById(int id) {
    initialiseImages();
    QIcon icon;
    for (int size : {16, 20, 24, 32, 48, 64}) {
        const QString path = QStringLiteral(":/images/icon%1_%2.png").arg(id).arg(size);
        if (QFile::exists(path)) icon.addFile(path, QSize(size, size));
    }
    return icon;
}

QPixmap bitmapById(int id) {
    initialiseImages();
    const QString path = QStringLiteral(":/images/bitmap%1.png").arg(id);
    return QFile::exists(path) ? QPixmap(path) : QPixmap();
}

}  // namespace svk::ui
