// The text armor of the modern format as mail programs and users leave it, and the strict
// Base64 inside it.
#include <gtest/gtest.h>

#include "cipher/base64.h"
#include "cipher/modern_armor.h"
#include "cipher/modern_container.h"
#include "tests/modern/modern_vectors.h"

namespace svk {
namespace {

// A 300-byte pattern sealed with the password "pw" under the quick header and then armored; the
// tests derive reshaped or damaged variants from this text.
std::string armoredSample() {
    return armorModernContainer(sealModernContainer(test::patternBytes(300), "pw", test::quickHeader()).container);
}

TEST(ModernArmor, LinesOf64EndingInLineFeed) {
    const std::string container = test::patternBytes(200);
    const std::string text = armorModernContainer(container);
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Splits on LF; after the loop, `start` lies just past the last LF.
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(text.substr(start, nl - start));
    EXPECT_EQ(start, text.size()) << "the last line ends in LF too";
    // Two armor lines plus the body: 200 bytes encode to (200 + 2) / 3 * 4 = 268 Base64
    // characters, which is 4 full lines of 64 and one of 12, so 7 lines in all.
    ASSERT_EQ(lines.size(), 2u + (200 + 2) / 3 * 4 / 64 + 1);
    EXPECT_EQ(lines.front(), "-----BEGIN SILVERVAULTKEEPERSTUDIO ENCRYPTED TEXT-----");
    EXPECT_EQ(lines.back(), "-----END SILVERVAULTKEEPERSTUDIO ENCRYPTED TEXT-----");
    // Every body line except the last is exactly 64 characters wide.
    for (std::size_t i = 1; i + 2 < lines.size(); ++i) EXPECT_EQ(lines[i].size(), 64u);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    auto back = detectModernText(text);
    EXPECT_EQ(back.kind, ModernTextKind::Modern);
    EXPECT_EQ(back.container, container);
}

// Mail programs re-wrap, quote with blanks, add CR LF; users paste text around it.
TEST(ModernArmor, ReaderTakesWhatStandsBetweenTheLines) {
    const std::string text = armoredSample();
    const std::string container = detectModernText(text).container;
    ASSERT_FALSE(container.empty());
    const std::string begin = kModernArmorBegin;
    const std::string end = kModernArmorEnd;
    // The body lies between "BEGIN line + LF" and "END line + LF"; the `- 2` removes those two
    // LFs, since the writer ends the armor in LF as the first test shows.
    const std::string body = text.substr(begin.size() + 1, text.size() - begin.size() - end.size() - 2);
    std::string rewrapped;  // 50-character lines, CR LF, blanks and tabs
    std::string flat;
    for (char c : body)
        if (c != '\n') flat.push_back(c);
    // Lines of 50 characters, each led by two blanks and followed by a blank, a tab and CR LF.
    for (std::size_t i = 0; i < flat.size(); i += 50) rewrapped += "  " + flat.substr(i, 50) + " \t\r\n";
    // The armor as written; the same body re-wrapped with CR LF; that inside a mail with greeting
    // and signature; the body on one line with words around it; and empty or blank-only lines
    // within the body.
    const std::string cases[] = {
        text,
        begin + "\r\n" + rewrapped + end + "\r\n",
        "Hello,\r\nhere it is:\r\n\r\n" + begin + "\r\n" + rewrapped + end + "\r\n-- \r\nsignature\r\n",
        "> quoted? no, just words before " + begin + flat + end + " and after",
        begin + "\n\n" + flat.substr(0, 7) + "\n \n" + flat.substr(7) + "\n\n" + end,
    };
    for (const std::string& input : cases) {
        auto found = detectModernText(input);
        EXPECT_EQ(found.kind, ModernTextKind::Modern) << input;
        EXPECT_EQ(found.container, container) << input;
    }
}

TEST(ModernArmor, WhatIsNotAnArmor) {
    const std::string text = armoredSample();
    const std::size_t bodyAt = std::string(kModernArmorBegin).size() + 1;
    // A copy of the armored text with the byte at `at` replaced.
    auto replaced = [&](std::size_t at, char c) {
        std::string s = text;
        s[at] = c;
        return s;
    };
    struct Case {
        const char* what;
        std::string input;
        ModernTextKind kind;
    };
    // Damage between the armor lines gives Broken; text with no BEGIN line is Compatible, meaning
    // the other format. Neither kind comes with a container. The lower-case case shows that the
    // BEGIN line is matched case-sensitively.
    const Case cases[] = {
        {"a bad character inside", replaced(bodyAt + 10, '*'), ModernTextKind::Broken},
        {"a non-ASCII byte inside", replaced(bodyAt + 10, '\xE9'), ModernTextKind::Broken},
        {"padding in the middle", replaced(bodyAt + 8, '='), ModernTextKind::Broken},
        {"a character missing", text.substr(0, bodyAt) + text.substr(bodyAt + 1), ModernTextKind::Broken},
        {"no END line", text.substr(0, text.size() - 20), ModernTextKind::Broken},
        {"END before BEGIN", std::string(kModernArmorEnd) + "\n" + text.substr(0, bodyAt + 64), ModernTextKind::Broken},
        {"plain words", "just some words", ModernTextKind::Compatible},
        {"a compatible text", "ABCDEF*0123*1*", ModernTextKind::Compatible},
        {"empty", "", ModernTextKind::Compatible},
        {"the BEGIN line in other case", "-----begin silvervaultkeeperstudio encrypted text-----", ModernTextKind::Compatible},
    };
    for (const Case& c : cases) {
        auto found = detectModernText(c.input);
        EXPECT_EQ(found.kind, c.kind) << c.what;
        EXPECT_TRUE(found.container.empty()) << c.what;
    }
    // The raw bytes of a container, without the armor, are recognised by their magic.
    const std::string raw = detectModernText(text).container;
    auto found = detectModernText(raw);
    EXPECT_EQ(found.kind, ModernTextKind::Modern);
    EXPECT_EQ(found.container, raw);
}

TEST(ModernArmor, StrictBase64) {
    // Text and the bytes it decodes to; "+/+/" covers the last two characters of the standard
    // alphabet.
    const std::pair<const char*, const char*> good[] = {
        {"", ""}, {"Zg==", "f"}, {"Zm8=", "fo"}, {"Zm9v", "foo"}, {"Zm9vYg==", "foob"}, {"+/+/", "\xFB\xFF\xBF"},
    };
    for (const auto& [text, bytes] : good) {
        auto decoded = Base64DecodeStrict(text);
        ASSERT_TRUE(decoded) << text;
        EXPECT_EQ(*decoded, bytes) << text;
    }
    // Rejected cases: lengths not a multiple of four, padding of three or padding alone, leftover
    // bits that are not zero ("Zh==", "Zm9="), data after padding, the URL-safe characters - and
    // _, and a trailing newline.
    for (const char* bad : {"Zg=", "Zg", "Z===", "====", "Zh==", "Zm9=", "Zg==Zg==", "Zm9v=", "Zm-v", "Zm_v", "Zm9v\n"})
        EXPECT_FALSE(Base64DecodeStrict(bad)) << bad;
    // Everything the encoder writes, the strict decoder takes back.
    for (std::size_t n = 0; n < 70; ++n) {
        const std::string bytes = test::patternBytes(n, 5);
        EXPECT_EQ(Base64DecodeStrict(Base64Encode(bytes.data(), bytes.size())), bytes) << n;
    }
}

}  // namespace
}  // namespace svk
