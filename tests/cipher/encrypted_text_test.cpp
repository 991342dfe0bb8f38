// The printable encrypted-text format against the vectors of an independent implementation, and
// the ways mail programs and users mangle such texts.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "cipher/base64.h"
#include "cipher/encrypted_text.h"
#include "tests/support/recording_seam.h"
#include "tests/support/test_paths.h"
#include "tests/support/vector_files.h"

namespace svk {
namespace {

using test::fromHex;
using test::toHex;

std::vector<test::KeyValueRecord> textVectors(const std::string& type) {
    std::vector<test::KeyValueRecord> out;
    for (auto& r : test::readKeyValueRecords(test::testDataDir() + "/text.txt"))
        if (r["TYPE"] == type) out.push_back(r);
    EXPECT_FALSE(out.empty());
    return out;
}

// The older layout: the same text without the passes field and its "*".
std::string withoutPassesField(const std::string& current) {
    std::size_t w = current.find('*', 128);
    std::size_t c = current.find('*', w + 1);
    std::size_t d = current.find('*', c + 1);
    return current.substr(0, c + 1) + current.substr(d + 1);
}

// A text as another installation writes it with its check flag on: the described salts and the
// check value. Nothing of ours writes one.
std::string withCheckValue(CCipher& cipher, std::string_view plain, std::string password, int passes) {
    std::string header = BuildEncryptedHeaderFrom(cipher, std::move(password), passes, true, "1Aa2Bb", "3Cc4Dd", 101, 202);
    return CompleteEncryptedText(cipher, std::move(header), plain, passes);
}

// Every writer uses 1 to 10 passes; we read a header outside that range as not encrypted, where
// the vectors (made by the described rules) decrypt it.
bool passesOutOfRange(const test::KeyValueRecord& r) {
    auto passes = r.find("PASSES");
    if (passes == r.end()) return false;
    const int n = std::stoi(passes->second);
    return n < kMinPasses || n > kMaxPasses;
}

// Vectors whose header was changed by hand into something no writer of the layout produces: we
// read them as not encrypted, where the vectors (made by the described lax reading) go on.
bool headerNoWriterProduces(const test::KeyValueRecord& r) {
    static const std::set<std::string> cases = {
        "d04", "d05",  // a line feed inside the first salt digest
        "d08",         // a first seed of six digits (000100)
    };
    return cases.count(r.at("CASE")) != 0;
}

// Texts without a check value that the vectors decrypt to garbage (a wrong password, a header
// shifted by a line feed): their filler is not blanks, so we say "wrong password" and give nothing.
bool garbledWithoutCheckValue(const test::KeyValueRecord& r) {
    const std::string& name = r.at("CASE");
    return name == "d05" || name == "d07";
}

// Where the pad count sits, as the layout says: between the last two "*" of the header (the
// third and second from position 128 in the older layout, the fourth and third otherwise), after
// a check value of 64 characters when there is room for one.
struct PadField {
    std::size_t start = 0;
    std::size_t star = 0;
};
PadField padFieldOf(const std::string& text, bool oldLayout) {
    std::size_t before = 0;
    std::size_t star = text.find('*', 128);
    for (int n = 1; n < (oldLayout ? 3 : 4); ++n) {
        before = star;
        star = text.find('*', star + 1);
    }
    return {star - before >= 65 ? before + 65 : before + 1, star};
}

// A reader that does only what the layout says: each pass is Base64 then whole blocks decrypted
// with the given key texts, and the last pad-count characters are cut. No filler check: what any
// other installation does.
std::string readAsTheLayoutSays(const std::string& text, bool oldLayout, const std::string& keyMaterial,
                                const std::string& ivText, int passes) {
    const PadField field = padFieldOf(text, oldLayout);
    const std::size_t pad = std::stoul(text.substr(field.start, field.star - field.start));
    CCipher cipher;
    cipher.keyMaterial = keyMaterial;
    cipher.ivText = ivText;
    std::string t = text.substr(field.star + 1);
    for (int pass = 0; pass < passes; ++pass) {
        const std::string bytes = Base64Decode(t);
        t = cipher.DecryptBytes(bytes.data(), bytes.size());
    }
    if (t.size() >= pad) t.resize(t.size() - pad);
    return t;
}

void expectDecryption(const test::KeyValueRecord& r, const std::string& input) {
    test::RecordingSeam seam;
    CCipher cipher;
    DecryptResult result = DecryptTextMessage(cipher, input, fromHex(r.at("PASSWORD_HEX")));
    const std::string& expect = passesOutOfRange(r) || headerNoWriterProduces(r) ? "not-encrypted"
                                : garbledWithoutCheckValue(r)                    ? "wrong-password"
                                                                                 : r.at("EXPECT");
    if (expect == "plain") {
        ASSERT_EQ(result.status, DecryptStatus::Ok) << r.at("CASE");
        EXPECT_EQ(toHex(result.plain), r.at("DECRYPTED_HEX")) << r.at("CASE");
    } else if (expect == "not-encrypted") {
        EXPECT_EQ(result.status, DecryptStatus::NotEncrypted) << r.at("CASE");
    } else {
        EXPECT_EQ(result.status, DecryptStatus::WrongPassword) << r.at("CASE");
    }
    EXPECT_TRUE(seam.messages().empty()) << "decryption itself reports nothing";
}

TEST(EncryptedText, EncryptionVectorsByteForByteOrReadAsTheLayoutSays) {
    for (auto& r : textVectors("encrypt")) {
        SCOPED_TRACE(r["CASE"] + " " + r["NOTE"]);
        CCipher cipher;
        int passes = std::stoi(r["PASSES"]);
        std::string header = BuildEncryptedHeaderFrom(cipher, fromHex(r["PASSWORD_HEX"]), passes, r["CHECK"] == "1",
                                                      r["SALT1"], r["SALT2"], std::stoi(r["SEED1"]),
                                                      std::stoi(r["SEED2"]));
        EXPECT_EQ(cipher.keyMaterial, r["KEY_MATERIAL"]);
        EXPECT_EQ(cipher.ivText, r["IV_TEXT"]);
        const std::string plain = fromHex(r["PLAIN_HEX"]);
        std::string text = CompleteEncryptedText(cipher, header, plain, passes);
        if (r["LAYOUT"] == "old") text = withoutPassesField(text);
        const int ourPad = WrittenPadCount(static_cast<std::int64_t>(plain.size()));
        if (passes <= 0 || ourPad == std::stoi(r["PAD_COUNT"])) {
            EXPECT_EQ(text, r["ENCRYPTED"]);
        } else {
            // We add a block of blanks where the last block would have fewer than 8: the header
            // up to the pad count is theirs, and a reader that follows the layout reads it.
            const bool oldLayout = r["LAYOUT"] == "old";
            const PadField ours = padFieldOf(text, oldLayout);
            const PadField theirs = padFieldOf(r["ENCRYPTED"], oldLayout);
            EXPECT_EQ(text.substr(0, ours.start), r["ENCRYPTED"].substr(0, theirs.start));
            EXPECT_EQ(text.substr(ours.start, ours.star - ours.start), std::to_string(ourPad));
            EXPECT_GE(ourPad, kMinFillerBytes);
            EXPECT_EQ(toHex(readAsTheLayoutSays(text, oldLayout, r["KEY_MATERIAL"], r["IV_TEXT"], passes)),
                      toHex(plain));
        }
        expectDecryption(r, r["ENCRYPTED"]);
        if (r["EXPECT"] == "plain" && passes >= kMinPasses) {
            DecryptResult ours = DecryptTextMessage(cipher, text, fromHex(r["PASSWORD_HEX"]));
            ASSERT_EQ(ours.status, DecryptStatus::Ok);
            EXPECT_EQ(toHex(ours.plain), r["DECRYPTED_HEX"]);
        }
    }
}

TEST(EncryptedText, DecryptionVectors) {
    for (auto& r : textVectors("decrypt")) expectDecryption(r, fromHex(r["INPUT_HEX"]));
}

TEST(EncryptedText, EveryTextWeWriteEndsInAtLeastEightBlanks) {
    struct Case {
        std::size_t length;
        int padCount;
        std::size_t bodyLength;  // Base64 of one pass
    } cases[] = {{0, 32, 44},  {1, 31, 44},  {7, 25, 44},  {24, 8, 44},   {25, 39, 88},
                 {31, 33, 88}, {32, 32, 88}, {33, 31, 88}, {56, 8, 88},   {57, 39, 128},
                 {64, 32, 128}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(WrittenPadCount(static_cast<std::int64_t>(c.length)), c.padCount);
        CCipher cipher;
        const std::string plain(c.length, 'p');
        std::string text = EncryptTextMessage(cipher, plain, "pw", 1);
        auto header = ParseEncryptedHeader(text);
        ASSERT_TRUE(header);
        EXPECT_EQ(header->padCount, c.padCount);
        EXPECT_EQ(text.size() - header->bodyStart, c.bodyLength);
        EXPECT_TRUE(header->checkValue.empty()) << "the check value would be the key itself";
        DecryptResult back = DecryptTextMessage(cipher, text, "pw");
        ASSERT_EQ(back.status, DecryptStatus::Ok);
        EXPECT_EQ(back.plain, plain);
    }
}

// Without a check value the blanks of the filler tell a wrong password, whatever the length, the
// passes and the blanks the text itself ends in: no garbled result is ever given.
TEST(EncryptedText, WrongPasswordsAreToldByTheFiller) {
    const std::size_t lengths[] = {0, 1, 7, 8, 24, 25, 31, 32, 33, 63, 64, 65, 100, 1000};
    std::mt19937 rng(11);
    for (std::size_t length : lengths) {
        for (int passes = 1; passes <= 3; ++passes) {
            SCOPED_TRACE(std::to_string(length) + " bytes, " + std::to_string(passes) + " passes");
            std::string plain(length, ' ');
            for (std::size_t i = 0; i + 2 < length; ++i) plain[i] = static_cast<char>(1 + rng() % 255);
            CCipher cipher;
            const std::string text = EncryptTextMessage(cipher, plain, "right", passes);
            for (const char* wrong : {"wrong", "Right", "right ", ""}) {
                DecryptResult result = DecryptTextMessage(cipher, text, wrong);
                EXPECT_EQ(result.status, DecryptStatus::WrongPassword) << wrong;
                EXPECT_TRUE(result.plain.empty());
            }
            DecryptResult right = DecryptTextMessage(cipher, text, "right");
            ASSERT_EQ(right.status, DecryptStatus::Ok);
            EXPECT_EQ(right.plain, plain);
        }
    }
}

// A text from elsewhere without a check value whose pad count leaves fewer blanks than we write
// (or none) is read as before: the few blanks there are are checked.
TEST(EncryptedText, ShortFillersFromElsewhereAreCheckedAsFarAsTheyGo) {
    for (auto& r : textVectors("encrypt")) {
        if (r["CHECK"] != "0" || r["EXPECT"] != "plain" || passesOutOfRange(r)) continue;
        SCOPED_TRACE(r["CASE"]);
        CCipher cipher;
        DecryptResult right = DecryptTextMessage(cipher, r["ENCRYPTED"], fromHex(r["PASSWORD_HEX"]));
        ASSERT_EQ(right.status, DecryptStatus::Ok);
        DecryptResult wrong = DecryptTextMessage(cipher, r["ENCRYPTED"], "not the password");
        if (std::stoi(r["PAD_COUNT"]) > 0)
            EXPECT_EQ(wrong.status, DecryptStatus::WrongPassword);
        else
            EXPECT_EQ(wrong.status, DecryptStatus::Ok) << "nothing can tell: the described garbled result";
    }
}

TEST(EncryptedText, MailWrappedTextsStillDecrypt) {
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        // Texts never hold a zero byte (the format cuts each block there, and every path refuses
        // one), and an empty one would leave a header alone, which reads as not encrypted.
        std::string plain(1 + rng() % 300, '\0');
        for (auto& ch : plain) ch = static_cast<char>(1 + rng() % 255);
        int passes = 1 + static_cast<int>(rng() % 3);
        CCipher cipher;
        std::string text = round % 2 == 0 ? EncryptTextMessage(cipher, plain, "secret", passes)
                                          : withCheckValue(cipher, plain, "secret", passes);
        // Re-wrap as a mail program would: CR LF every few characters, blanks, white space around.
        std::string wrapped = " \t\r\n";
        for (std::size_t i = 0; i < text.size(); ++i) {
            wrapped.push_back(text[i]);
            if (rng() % 37 == 0) wrapped += "\r\n";
            if (rng() % 53 == 0) wrapped += ' ';
        }
        wrapped += "\r\n\r\n  ";
        DecryptResult result = DecryptTextMessage(cipher, wrapped, "secret");
        ASSERT_EQ(result.status, DecryptStatus::Ok) << round;
        EXPECT_EQ(result.plain, plain) << round;
    }
}

// Long texts are read a piece at a time: a line feed (which normalising keeps and the decoder
// skips) or a blank anywhere shifts every group across the pieces' edges.
TEST(EncryptedText, LongWrappedTextsDecryptWhereverTheBreaksFall) {
    std::mt19937 rng(17);
    for (int round = 0; round < 6; ++round) {
        std::string plain(5000 + rng() % 20000, '\0');
        for (auto& ch : plain) ch = static_cast<char>(1 + rng() % 255);
        const int passes = 1 + round % 3;
        CCipher cipher;
        const std::string text = EncryptTextMessage(cipher, plain, "secret", passes);
        const std::size_t body = ParseEncryptedHeader(text)->bodyStart;
        std::string wrapped = text.substr(0, body);
        for (std::size_t i = body; i < text.size(); ++i) {
            wrapped.push_back(text[i]);
            const unsigned r = rng() % 100;
            if (r < 2) wrapped += '\n';
            else if (r < 3) wrapped += "\r\n";
            else if (r < 4) wrapped += ' ';
        }
        SCOPED_TRACE(std::to_string(plain.size()) + " bytes, " + std::to_string(passes) + " passes");
        DecryptResult result = DecryptTextMessage(cipher, wrapped, "secret");
        ASSERT_EQ(result.status, DecryptStatus::Ok);
        EXPECT_EQ(result.plain, plain);
        EXPECT_EQ(DecryptTextMessage(cipher, wrapped, "wrong").status, DecryptStatus::WrongPassword);
    }
}

TEST(EncryptedText, EveryEncryptionDrawsFreshSaltsAndSeeds) {
    // Within one process and one millisecond: nothing may repeat (the described generator, seeded
    // with the tick count and starting from seed 1 in every process, repeated them).
    std::set<std::string> salts, seedPairs;
    std::set<std::int32_t> seeds;
    CCipher cipher;
    constexpr int kRuns = 64;
    for (int i = 0; i < kRuns; ++i) {
        std::string text = EncryptTextMessage(cipher, "same text", "pw", 2);
        auto h = ParseEncryptedHeader(text);
        ASSERT_TRUE(h);
        EXPECT_TRUE(h->checkValue.empty());
        EXPECT_TRUE(h->seed1 >= 0 && h->seed1 <= 32767 && h->seed2 >= 0 && h->seed2 <= 32767);
        salts.insert(h->saltDigest1);
        salts.insert(h->saltDigest2);
        seedPairs.insert(std::to_string(h->seed1) + "*" + std::to_string(h->seed2));
        seeds.insert(h->seed1);
        seeds.insert(h->seed2);
        EXPECT_EQ(DecryptTextMessage(cipher, text, "pw").plain, "same text");
    }
    EXPECT_EQ(salts.size(), 2u * kRuns);
    EXPECT_GT(seedPairs.size(), kRuns - 2u);  // two 15-bit draws: a repeat is very unlikely
    EXPECT_GT(seeds.size(), kRuns);
}

TEST(EncryptedText, TextsWithACheckValueFromElsewhereAreStillChecked) {
    CCipher cipher;
    std::string text = withCheckValue(cipher, "x", "right", 1);
    ASSERT_FALSE(ParseEncryptedHeader(text)->checkValue.empty());
    EXPECT_EQ(DecryptTextMessage(cipher, text, "right").plain, "x");
    EXPECT_EQ(DecryptTextMessage(cipher, text, "wrong").status, DecryptStatus::WrongPassword);
}

TEST(EncryptedText, ZeroCharactersAreFound) {
    EXPECT_FALSE(TextHasZeroCharacter(""));
    EXPECT_FALSE(TextHasZeroCharacter("plain text \x01\xff"));
    EXPECT_TRUE(TextHasZeroCharacter(std::string("\0", 1)));
    EXPECT_TRUE(TextHasZeroCharacter(std::string("abc\0def", 7)));
    EXPECT_TRUE(TextHasZeroCharacter(std::string(1000, 'a') + std::string(1, '\0')));
}

TEST(EncryptedText, WrongPasswordLeavesTheCipherUnchanged) {
    CCipher cipher;
    std::string text = withCheckValue(cipher, "x", "right", 1);
    cipher.keyMaterial = "unchanged";
    EXPECT_EQ(DecryptTextMessage(cipher, text, "wrong").status, DecryptStatus::WrongPassword);
    EXPECT_EQ(cipher.keyMaterial, "unchanged");
}

// Two digests as writers write them: 64 upper-case hexadecimal digits each.
const std::string kDigests = std::string(32, 'A') + "0123456789ABCDEF0123456789ABCDEF" + std::string(64, 'F');
const std::string kCheck = "0123456789ABCDEF" + std::string(48, 'E');

struct HeaderCase {
    std::string text;
    bool encrypted;
    int passes = 0, padCount = 0;
    bool check = false;
};

// Near misses of every field; a digit next to the digests cannot be told from a digest digit, so
// the cases of wrong digest lengths are the ones that show.
std::vector<HeaderCase> headerCases() {
    const std::string lower = kDigests.substr(0, 40) + "a" + kDigests.substr(41);
    const std::string sixtyThree = kDigests.substr(1);  // the seed field then starts with its own "*"
    return {
        {kDigests + "12*34*3*5*body", true, 3, 5, false},
        {kDigests + "12*34*5*body", true, 1, 5, false},  // older layout: no passes field
        {kDigests + "12*34*2*" + kCheck + "0*b", true, 2, 0, true},
        {kDigests + "12*34*" + kCheck + "31*b", true, 1, 31, true},  // older layout with check value
        {kDigests + "0*0*1*0*b", true, 1, 0, false},
        {kDigests + "32767*32767*10*99*b", true, 10, 99, false},
        {kDigests + "00012*01*01*08*b", true, 1, 8, false},  // leading zeros within the field lengths
        // The digests.
        {lower + "12*34*1*5*b", false},
        {kDigests.substr(0, 64) + std::string(63, 'F') + "G" + "12*34*1*5*b", false},
        {kDigests.substr(0, 20) + "\n" + kDigests.substr(21) + "12*34*1*5*b", false},
        {sixtyThree + "*12*34*1*5*b", false},
        {kDigests + "C12*34*1*5*b", false},  // 65 digits: a letter lands in the seed
        {std::string(128, '*') + "1*2*3*4*b", false},
        // The seeds.
        {kDigests + "+12*34*1*5*b", false},
        {kDigests + "-1*34*1*5*b", false},
        {kDigests + "12*-34*1*5*b", false},
        {kDigests + "32768*34*1*5*b", false},
        {kDigests + "12*32768*1*5*b", false},
        {kDigests + "000100*34*1*5*b", false},
        {kDigests + "*34*1*5*b", false},
        {kDigests + "\t12*34*1*5*b", false},
        {kDigests + "1x2*34*1*5*b", false},
        {kDigests + "99999999999*-99999999999*2147483648*1*b", false},
        // The passes.
        {kDigests + "12*34*0*1*b", false},
        {kDigests + "12*34*11*1*b", false},
        {kDigests + "12*34*010*1*b", false},
        {kDigests + "12*34*-1*1*b", false},
        {kDigests + "12*34*+2*1*b", false},
        {kDigests + "12*34**1*b", false},
        {kDigests + "12*34*2147483647*1*b", false},
        {kDigests + "12*34*2147483648*" + kCheck + "1*b", false},
        // The check value and the pad count.
        {kDigests + "12*34*2*-7*b", false},
        {kDigests + "12*34*2*100*b", false},
        {kDigests + "12*34*2**b", false},
        {kDigests + "12*34*2*5x*b", false},
        {kDigests + "12*34*2*" + std::string(64, 'c') + "1*b", false},  // lower case
        {kDigests + "12*34*2*" + kCheck.substr(1) + "1*b", false},      // 63 digits
        {kDigests + "12*34*2*" + kCheck + "C1*b", false},               // 65 digits
        {kDigests + "12*34*2*" + kCheck + "*b", false},                 // no pad count
        {kDigests + "12*34*2*" + kCheck + "100*b", false},
        // Too few fields.
        {kDigests + "12*34", false},
        {kDigests + "12*34*", false},
        {"", false},
        // A C source with three "*" after its 128th character.
        {"/* A small calculator. " + std::string(120, ' ') + "*/\nint mul(int a, int b) { return a*b; }\n", false},
    };
}

TEST(EncryptedText, OnlyHeadersAsWritersWriteThemAreRead) {
    for (const HeaderCase& c : headerCases()) {
        SCOPED_TRACE(c.text);
        auto h = ParseEncryptedHeader(c.text);
        ASSERT_EQ(h.has_value(), c.encrypted);
        if (!h) {
            // Refused before a password is asked: the password never matters.
            CCipher cipher;
            EXPECT_EQ(DecryptTextMessage(cipher, c.text, "pw").status, DecryptStatus::NotEncrypted);
            continue;
        }
        EXPECT_EQ(h->passes, c.passes);
        EXPECT_EQ(h->padCount, c.padCount);
        EXPECT_EQ(h->checkValue.empty(), !c.check);
        EXPECT_EQ(c.text.substr(static_cast<std::size_t>(h->bodyStart)), c.text.back() == 'y' ? "body" : "b");
    }
    EXPECT_EQ(ParseDecimalNumber(" \t+42x"), 42);
    EXPECT_EQ(ParseDecimalNumber("-99999999999"), INT32_MIN);
    EXPECT_EQ(ParseDecimalNumber("abc"), 0);
}

TEST(EncryptedText, FileHeadersNeedWholeBlocksAfterThem) {
    const std::string current = kDigests + "12*34*2*8*";
    const std::string older = kDigests + "12*34*8*";
    const std::string checked = kDigests + "12*34*2*" + kCheck + "8*";
    // A body of raw bytes may hold "*" and digits of its own.
    const std::string starry = "5*" + std::string(30, '*');
    struct Case {
        std::string header, body;
        bool encrypted;
        int passes;
        std::size_t bodyStart;
    } cases[] = {
        {current, std::string(32, 'x'), true, 2, current.size()},
        {current, std::string(64, '*'), true, 2, current.size()},
        {current, "", true, 2, current.size()},  // an empty file's encryption: a header alone
        {checked, std::string(32, 'x'), true, 2, checked.size()},
        {older, std::string(32, 'x'), true, 1, older.size()},
        {older, starry, true, 1, older.size()},  // read in the older layout all the same
        {older, "12*" + std::string(29, 'x'), true, 1, older.size()},
        {current, std::string(31, 'x'), false, 0, 0},
        {current, std::string(33, 'x'), false, 0, 0},
        {older, std::string(1, 'x'), false, 0, 0},
        {kDigests + "12*34*2*-8*", std::string(32, 'x'), false, 0, 0},
        {kDigests + "12*34*11*8*", std::string(32, 'x'), false, 0, 0},
        {kDigests + "12*34*2*100*", std::string(32, 'x'), false, 0, 0},
        {kDigests + "32768*34*2*8*", std::string(32, 'x'), false, 0, 0},
        {kDigests.substr(0, 127) + "a12*34*2*8*", std::string(32, 'x'), false, 0, 0},
        {"/* calc.c */" + std::string(130, ' ') + "int f(int a, int b) { return a * b * 3; } /* x */\n" +
             std::string(50, ' '),
         "", false, 0, 0},
    };
    for (const Case& c : cases) {
        const std::string file = c.header + c.body;
        SCOPED_TRACE(file);
        // As ReadFileHeader gives it: at most 256 bytes.
        auto h = ParseEncryptedFileHeader(std::string_view(file).substr(0, 256),
                                          static_cast<std::int64_t>(file.size()));
        ASSERT_EQ(h.has_value(), c.encrypted);
        if (!h) continue;
        EXPECT_EQ(h->passes, c.passes);
        EXPECT_EQ(h->padCount, 8);
        EXPECT_EQ(static_cast<std::size_t>(h->bodyStart), c.bodyStart);
    }
}

TEST(EncryptedText, HugePassCountOnGarbageEndsQuickly) {
    CCipher cipher;
    EncryptedHeader h;
    h.passes = 2147483647;
    h.bodyStart = 0;
    ASSERT_TRUE(OpenEncryptedHeader(cipher, h, "pw"));
    EXPECT_NE(DecryptTextBody(cipher, h, std::string(4000, 'A')).status, DecryptStatus::Ok);
}

TEST(EncryptedText, NormaliseRemovesPairsAndBlanksButKeepsLoneBreaks) {
    EXPECT_EQ(NormaliseEncryptedText("  \r\n ab\r\ncd e\nf\r\tg \r\n\t "), "abcde\nf\r\tg");
    EXPECT_EQ(NormaliseEncryptedText("a\r\r\n\nb"), "a\r\nb");
    EXPECT_EQ(NormaliseEncryptedText(" \r\n\t"), "");
}

// The body pass by pass through EncryptData, which pads each pass with blanks and writes its
// Base64 on its own: what the buffers reused across passes must reproduce byte for byte.
std::string passByPass(CCipher& cipher, const std::string& header, std::string_view plain, int passes) {
    const std::int32_t padCount = WrittenPadCount(static_cast<std::int64_t>(plain.size()));
    std::string t(plain);
    if (passes > 0) t.append(static_cast<std::size_t>(padCount), ' ');
    for (int pass = 0; pass < passes; ++pass) {
        cipher.data = t;
        t = cipher.EncryptData();
    }
    return header + std::to_string(padCount) + "*" + t;
}

TEST(EncryptedText, ManyPassesGiveTheSameBytesAsPassByPass) {
    std::mt19937 rng(5);
    for (std::size_t length : {0, 1, 24, 25, 31, 32, 33, 100, 1000, 4099}) {
        std::string plain(length, '\0');
        for (auto& ch : plain) ch = static_cast<char>(1 + rng() % 255);
        for (int passes = 0; passes <= kMaxPasses; ++passes) {
            SCOPED_TRACE(std::to_string(length) + " bytes, " + std::to_string(passes) + " passes");
            CCipher cipher;
            const std::string header =
                BuildEncryptedHeaderFrom(cipher, "pw", passes, false, "1Aa2Bb", "3Cc4Dd", 101, 202);
            const std::string text = CompleteEncryptedText(cipher, header, plain, passes);
            EXPECT_EQ(text, passByPass(cipher, header, plain, passes));
            if (passes == 0) continue;
            DecryptResult back = DecryptTextMessage(cipher, text, "pw");
            ASSERT_EQ(back.status, DecryptStatus::Ok);
            EXPECT_EQ(back.plain, plain);
        }
    }
}

// Trim white space at both ends, then drop every CR LF pair and every blank, one character at a
// time.
std::string referenceNormalise(std::string_view text) {
    const auto white = [](char c) { return std::string_view(" \t\n\r\v\f").find(c) != std::string_view::npos; };
    while (!text.empty() && white(text.front())) text.remove_prefix(1);
    while (!text.empty() && white(text.back())) text.remove_suffix(1);
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        else if (text[i] != ' ')
            out += text[i];
    }
    return out;
}

std::string normalisedInPlace(std::string text) {
    NormaliseEncryptedTextInPlace(text);
    return text;
}

TEST(EncryptedText, NormalisingHandlesEveryLineEnd) {
    const struct {
        const char* what;
        std::string text;
        std::string normalised;
    } cases[] = {
        {"empty", "", ""},
        {"only white space", " \r\n\t\v\f\n ", ""},
        {"one line", "ABCD*12*", "ABCD*12*"},
        {"wrapped with CR LF", "ABCD\r\nEFGH\r\nIJ\r\n", "ABCDEFGHIJ"},
        {"wrapped with LF", "ABCD\nEFGH\nIJ\n", "ABCD\nEFGH\nIJ"},
        {"blank lines with CR LF", "AB\r\n\r\n\r\nCD", "ABCD"},
        {"blank lines with LF", "AB\n\nCD", "AB\n\nCD"},
        {"blanks inside and around", "  A B  C\tD  ", "ABC\tD"},
        {"a blank between CR and LF", "AB\r \nCD", "AB\r\nCD"},
        {"LF CR is no pair", "AB\n\rCD", "AB\n\rCD"},
        {"CR CR LF", "AB\r\r\nCD", "AB\rCD"},
        {"lone CR inside", "AB\rCD", "AB\rCD"},
        {"CR LF at the very end", "ABCD\r\n", "ABCD"},
        {"indented lines", "AB\r\n    CD\r\n    EF", "ABCDEF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NormaliseEncryptedText(c.text), c.normalised) << c.what;
        EXPECT_EQ(normalisedInPlace(c.text), c.normalised) << c.what;
    }
}

TEST(EncryptedText, NormalisingMatchesACharacterAtATimeReader) {
    // Texts dense in what normalising looks at, so every kind of run meets every other.
    const std::string pieces[] = {"Q", "xyz", " ", "  ", "\r", "\n", "\r\n", "\t", "\r\r\n", "*"};
    std::mt19937 random(35);
    for (int sample = 0; sample < 3000; ++sample) {
        std::string text;
        const int count = static_cast<int>(random() % 40);
        for (int k = 0; k < count; ++k) text += pieces[random() % std::size(pieces)];
        const std::string expected = referenceNormalise(text);
        EXPECT_EQ(NormaliseEncryptedText(text), expected) << test::toHex(text);
        EXPECT_EQ(normalisedInPlace(text), expected) << test::toHex(text);
    }
}

}  // namespace
}  // namespace svk
