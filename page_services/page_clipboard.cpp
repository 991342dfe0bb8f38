#include "page_services/page_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace svk {

ClipboardResult SystemClipboard::putText(const QString& text, bool secret) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return ClipboardResult::Unavailable;
    auto* data = new QMimeData;
    data->setText(text);
    if (secret) data->setData(QString::fromLatin1(kPasswordManagerHintType), QByteArray(kPasswordManagerHintSecret));
    clipboard->setMimeData(data, QClipboard::Clipboard);
    // Where the platform tracks ownership, losing it at once means another program holds on to
    // the clipboard and our text did not replace its content.
    const QMimeData* now = clipboard->mimeData(QClipboard::Clipboard);
    if (now != data && (now == nullptr || now->text() != text)) return ClipboardResult::CannotEmpty;
    return ClipboardResult::Ok;
}

}  // namespace svk
