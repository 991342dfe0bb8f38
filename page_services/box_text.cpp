/*
 * Converts between box text with line feeds and byte text with CR LF.
 */
#include "page_services/box_text.h"

#include "ui/text_codec.h"

namespace svk {

std::string bytesFromBoxText(const QString& text) {
    QString crlf = text;
    crlf.replace(QLatin1String("\r\n"), QLatin1String("\n"));  // a paste may bring both forms
    // Folding CR LF first keeps an existing pair from turning into CR CR LF.
    crlf.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return ui::toBytes(crlf);
}

QString boxTextFromBytes(const std::string& bytes) {
    QString text = ui::toQString(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

}  // namespace svk
