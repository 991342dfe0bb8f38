// Base64 of whole buffers against a reader and a writer that take one character at a time, the
// way the format describes them: each form of the loops this CPU runs (the portable one, and the
// AVX2 and AVX-512 ones where they run), every length (so every tail and every place where one step gives way to the
// next), characters outside the alphabet anywhere, decoding in place, and not a byte written
// beyond the room each function promises.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "cipher/base64.h"
#include "cipher/base64_forms.h"

namespace svk {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kGuard = '\x5A';
constexpr std::size_t kGuardBytes = 16;

int valueOf(char c) {
    const char* at = std::char_traits<char>::find(kAlphabet, 64, c);
    return at == nullptr ? -1 : static_cast<int>(at - kAlphabet);
}

// Characters outside the alphabet are skipped; four characters make three bytes, and a final
// group of k characters the floor(6k / 8) bytes at its top.
std::string referenceDecode(std::string_view text) {
    std::string out;
    unsigned group = 0;
    int have = 0;
    for (char c : text) {
        const int v = valueOf(c);
        if (v < 0) continue;
        group = group << 6 | static_cast<unsigned>(v);
        if (++have == 4) {
            out += {static_cast<char>(group >> 16), static_cast<char>(group >> 8), static_cast<char>(group)};
            group = 0;
            have = 0;
        }
    }
    if (have >= 2) out += static_cast<char>(group >> (have == 2 ? 4 : 10));
    if (have == 3) out += static_cast<char>(group >> 2);
    return out;
}

std::string referenceEncode(std::string_view bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        unsigned v = 0;
        for (std::size_t k = 0; k < 3; ++k)
            v = v << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        for (std::size_t k = 0; k < 4; ++k) out += k <= n ? kAlphabet[(v >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

std::string randomBytes(std::mt19937& random, std::size_t n) {
    std::string bytes(n, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    return bytes;
}

// Base64 characters, with outsiders mixed in at `noisePercent`: what mail programs add (line
// breaks, blanks), padding in the wrong place, bytes that are no text at all.
std::string randomText(std::mt19937& random, std::size_t n, unsigned noisePercent) {
    static const std::string kOutsiders(" \r\n\t=*-_.\x7F\x80\xFF\0", 13);
    std::string text(n, 'A');
    for (char& c : text)
        c = random() % 100 < noisePercent ? kOutsiders[random() % kOutsiders.size()] : kAlphabet[random() % 64];
    return text;
}

using base64_forms::Form;

const std::vector<Form>& forms() { return base64_forms::availableForms(); }

// Decoding into exactly the room Base64DecodedRoom promises, followed by guard bytes that must stay.
std::string decodeIntoRoom(std::string_view text, Form form) {
    std::string buffer(Base64DecodedRoom(text.size()) + kGuardBytes, kGuard);
    const std::size_t written = base64_forms::decodeInto(text, buffer.data(), form);
    EXPECT_LE(written, Base64DecodedRoom(text.size())) << text.size();
    EXPECT_EQ(buffer.substr(buffer.size() - kGuardBytes), std::string(kGuardBytes, kGuard))
        << "written beyond the room for " << text.size() << " characters";
    buffer.resize(written);
    return buffer;
}

std::string decodeInPlace(std::string text, Form form) {
    text.resize(base64_forms::decodeInto(text, text.data(), form));
    return text;
}

TEST(Base64, LenientDecodingMatchesACharacterAtATimeReader) {
    std::mt19937 random(35);
    // No outsiders (whole steps all through), a few (steps broken up), and mostly outsiders.
    for (unsigned noise : {0u, 1u, 5u, 30u, 90u}) {
        for (std::size_t length = 0; length <= 300; ++length) {
            for (int sample = 0; sample < 3; ++sample) {
                const std::string text = randomText(random, length, noise);
                const std::string expected = referenceDecode(text);
                SCOPED_TRACE("noise " + std::to_string(noise) + "%, length " + std::to_string(length));
                EXPECT_EQ(Base64Decode(text), expected);
                for (Form form : forms()) {
                    EXPECT_EQ(decodeIntoRoom(text, form), expected) << "form " << int(form);
                    EXPECT_EQ(decodeInPlace(text, form), expected) << "form " << int(form);
                }
            }
        }
    }
}

TEST(Base64, EveryOutsiderIsSkippedWhereverItStands) {
    // One outsider at each position of a text long enough for whole steps before and after it.
    const std::string bytes = "The quick brown fox jumps over the lazy dog, twice: the quick brown fox jumps "
                              "over the lazy dog.";
    const std::string text = Base64Encode(bytes.data(), bytes.size());
    for (char outsider : {' ', '\r', '\n', '=', '*', '\0', '\xFF'}) {
        for (std::size_t at = 0; at <= text.size(); ++at) {
            std::string noisy = text;
            noisy.insert(at, 1, outsider);
            for (Form form : forms()) EXPECT_EQ(decodeInPlace(noisy, form), bytes) << int(outsider) << " at " << at;
        }
    }
}

TEST(Base64, TailsOfTheLenientReader) {
    const struct {
        const char* text;
        std::string bytes;
    } cases[] = {
        {"", ""},
        {"Q", ""},               // six bits make no byte
        {"QQ", "A"},             // twelve bits: one byte, the rest dropped
        {"QUI", "AB"},           // eighteen bits: two bytes
        {"QUJD", "ABC"},
        {"QUJDRA", "ABCD"},      // the padding may be missing
        {"QUJDRA==", "ABCD"},    // or there
        {"QUJDRA=====", "ABCD"}, // or too much
        {"QU=JD", "ABC"},        // "=" in the middle is skipped like any outsider
        {"QUJDREVG\r\nR0g=", "ABCDEFGH"},
        {"QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        {"==== \r\n ****", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Base64Decode(c.text), c.bytes) << c.text;
        for (Form form : forms()) EXPECT_EQ(decodeIntoRoom(c.text, form), c.bytes) << c.text;
    }
}

TEST(Base64, EncodingMatchesAByteAtATimeWriterAtEveryLength) {
    std::mt19937 random(3);
    for (std::size_t size = 0; size <= 300; ++size) {
        const std::string bytes = randomBytes(random, size);
        const std::string expected = referenceEncode(bytes);
        ASSERT_EQ(Base64EncodedSize(size), expected.size());
        EXPECT_EQ(Base64Encode(bytes.data(), bytes.size()), expected) << size;
        for (Form form : forms()) {
            std::string buffer(expected.size() + kGuardBytes, kGuard);
            base64_forms::encodeInto(bytes.data(), bytes.size(), buffer.data(), form);
            EXPECT_EQ(buffer, expected + std::string(kGuardBytes, kGuard)) << size << " form " << int(form);
        }
        // Both readers take back what was written.
        EXPECT_EQ(Base64Decode(expected), bytes) << size;
        EXPECT_EQ(Base64DecodeStrict(expected), bytes) << size;
    }
}

TEST(Base64, StrictReaderRefusesAnOutsiderAtEveryPlace) {
    // Long enough for whole steps of the wide forms before the last group.
    const std::string bytes = "0123456789abcdefghijklmnopqrstuvwxyz!0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const std::string text = Base64Encode(bytes.data(), bytes.size());  // ends in "=="
    ASSERT_EQ(Base64DecodeStrict(text), bytes);
    for (char outsider : {' ', '\n', '*', '-', '\0', '\xFF', '='}) {
        for (std::size_t at = 0; at < text.size(); ++at) {
            std::string bad = text;
            if (bad[at] == outsider) continue;
            bad[at] = outsider;
            EXPECT_FALSE(Base64DecodeStrict(bad)) << int(outsider) << " at " << at;
        }
    }
}

}  // namespace
}  // namespace svk
