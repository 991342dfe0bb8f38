// The boundary between 8-bit texts and QString.
#include <gtest/gtest.h>

#include "ui/text_codec.h"

namespace svk::ui {
namespace {

// Valid UTF-8 decodes as UTF-8. Otherwise every byte becomes one character by Windows-1252, and
// bytes that code page leaves unassigned keep their own value. A truncated or overlong sequence
// makes the whole string fall back, so ab\xC3 gives three characters. An empty input gives a null
// QString, and a NUL inside survives because std::string carries its own length.
TEST(TextCodec, DecodesUtf8ElseWindows1252) {
    struct Case {
        const char* name;
        std::string bytes;
        QString text;
    } cases[] = {
        {"ascii", "Vevedod 3.0", QStringLiteral("Vevedod 3.0")},
        {"empty", "", QString()},
        {"utf-8", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC", QString::fromUtf8("\xC3\xA9t\xC3\xA9 \xE2\x82\xAC")},
        {"latin letters", "\xE9t\xE9", QString::fromUtf8("\xC3\xA9t\xC3\xA9")},
        {"euro and quotes", "\x80 \x93x\x94", QString::fromUtf8("\xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D")},
        {"unassigned byte", "\x81", QString(QChar(0x81))},
        {"truncated sequence", "ab\xC3", QString::fromUtf8("ab\xC3\x83")},
        {"overlong slash", "\xC0\xAF", QString::fromUtf8("\xC3\x80\xC2\xAF")},
        {"nul inside", std::string("a\0b", 3), QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("b")},
    };
    for (const Case& c : cases) EXPECT_EQ(toQString(c.bytes), c.text) << c.name;
}

TEST(TextCodec, EncodesUtf8AndRoundTrips) {
    EXPECT_EQ(toBytes(QString::fromUtf8("\xC3\xA9")), "\xC3\xA9");
    // Covers one-, two- and four-byte sequences; the four-byte one is held as a surrogate pair
    // inside QString.
    for (const std::string& s : {std::string("plain"), std::string("\xD0\x9F\xD1\x80\xD0\xB8"), std::string("\xF0\x9F\x94\x92")})
        EXPECT_EQ(toBytes(toQString(s)), s);
}

}  // namespace
}  // namespace svk::ui
