/*
 * Converts between the 8-bit strings below the interface and QString: incoming bytes pass through
 * utf8FromText first, and outgoing text is always UTF-8.
 */
#include "ui/text_codec.h"

#include "platform/core/text_encoding.h"

namespace svk::ui {

QString toQString(const std::string& bytes) {
    const std::string utf8 = utf8FromText(bytes);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string toBytes(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
}

}  // namespace svk::ui
