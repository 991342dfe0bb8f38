#include "platform/qt/qt_clipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>

namespace svk::platform {

ClipboardStatus readQtClipboardText(std::string& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return ClipboardStatus::Unavailable;
    const QMimeData* data = clipboard->mimeData(QClipboard::Clipboard);
    if (data == nullptr) return ClipboardStatus::Unavailable;
    if (!data->hasText()) return ClipboardStatus::NoText;
    const QString value = data->text();
    // Offered as text but nothing came (the owner did not answer in time).
    if (value.isEmpty()) return ClipboardStatus::Unreadable;
    const QByteArray bytes = value.toUtf8();
    text.clear();
    text.reserve(static_cast<std::size_t>(bytes.size()));
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) text.push_back('\r');
        text.push_back(bytes[i]);
    }
    return ClipboardStatus::Ok;
}

ClipboardStatus openQtClipboardForText() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return ClipboardStatus::Unavailable;
    clipboard->clear(QClipboard::Clipboard);
    return ClipboardStatus::Ok;
}

ClipboardStatus writeQtClipboardText(const QString& text, bool secret) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return ClipboardStatus::Unavailable;
    auto* data = new QMimeData;
    data->setText(text);
    if (secret) data->setData(QString::fromLatin1(kPasswordManagerHintType), QByteArray(kPasswordManagerHintSecret));
    clipboard->setMimeData(data, QClipboard::Clipboard);
    const QMimeData* now = clipboard->mimeData(QClipboard::Clipboard);
    if (now != data && (now == nullptr || now->text() != text)) return ClipboardStatus::CannotEmpty;
    return ClipboardStatus::Ok;
}

void putQtClipboardText(const std::string& text, bool secret) {
    QString value = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The hot-key sequence has opened and emptied the clipboard already and reports nothing here.
    writeQtClipboardText(value, secret);
}

}  // namespace svk::platform
