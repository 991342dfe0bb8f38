/*
 * Converts between the program's byte strings and QString. Bytes are read as UTF-8 when they form
 * valid UTF-8, and otherwise as Windows-1252, so any bytes give some text. Text is always written
 * back as UTF-8, so Windows-1252 bytes that are read and written again come back changed.
 */
#include "resources/text_codec.h"

#include <QStringDecoder>
#include <array>

namespace svk::ui {

namespace {

// Windows-1252 at 0x80..0x9F; the five unassigned bytes keep their C1 code point.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString fromWindows1252(const std::string& bytes) {
    QString out;
    // Each byte becomes exactly one UTF-16 unit, so the output is as long as the input.
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (unsigned char b : bytes) {
        // Byte 0x85, for example, reads kCp1252High[5]. Bytes below 0x80 and from 0xA0 up keep
        // their own number as the code point.
        if (b >= 0x80 && b <= 0x9F)
            out.append(QChar(kCp1252High[b - 0x80]));
        else
            out.append(QChar(static_cast<char16_t>(b)));  // the rest equals Latin-1
    }
    return out;
}

}  // namespace

QString toQString(const std::string& bytes) {
    // A stateless decoder keeps no partial sequence, and hasError then reports any invalid byte
    // sequence anywhere in the input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!utf8.hasError()) return text;
    return fromWindows1252(bytes);
}

std::string toBytes(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
}

}  // namespace svk::ui
