// The command-line companion's text commands as a script uses them.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "cipher/encrypted_text.h"
#include "tests/cli/cli_text_fixture.h"
#include "tests/support/hostile_headers.h"
#include "tests/support/run_program.h"
#include "tests/support/test_paths.h"
#include "tests/support/vector_files.h"

namespace svk {
namespace {

using test::cliPath;
using test::runProgram;

using CliText = test::CliTextFixture;

TEST_F(CliText, RoundTripKeepsBytesExactly) {
    std::mt19937 rng(99);
    for (int passes : {1, 2, 3}) {
        std::string plain(1 + rng() % 500, '\0');
        for (auto& c : plain) c = static_cast<char>(1 + rng() % 255);  // zero bytes end a block's text
        plain += "  \n";
        auto enc = encrypt(plain, {"--passes", std::to_string(passes)});
        ASSERT_EQ(enc.exitCode, 0) << enc.err;
        ASSERT_EQ(enc.out.back(), '\n');
        auto header = ParseEncryptedHeader(NormaliseEncryptedText(enc.out));
        ASSERT_TRUE(header);
        EXPECT_EQ(header->passes, passes);
        EXPECT_TRUE(header->checkValue.empty());
        auto dec = decrypt(enc.out);
        ASSERT_EQ(dec.exitCode, 0) << dec.err;
        EXPECT_EQ(dec.out, plain);
    }
}

TEST_F(CliText, DecryptsVectorTextsAndMailWrapping) {
    for (auto& r : test::readKeyValueRecords(test::testDataDir() + "/text.txt")) {
        if (r["TYPE"] != "encrypt" || r["EXPECT"] != "plain" || r["PLAIN_HEX"].empty()) continue;
        if (std::stoi(r["PASSES"]) < kMinPasses || std::stoi(r["PASSES"]) > kMaxPasses) continue;  // not encrypted
        writePassword(test::fromHex(r["PASSWORD_HEX"]) + "\r\n");
        std::string text = r["ENCRYPTED"];
        std::string wrapped;
        for (std::size_t i = 0; i < text.size(); i += 60) wrapped += "  " + text.substr(i, 60) + "\r\n";
        auto dec = decrypt(wrapped);
        if (r["PASSWORD_HEX"].empty()) {
            // The companion takes no empty password, as the pages do not.
            EXPECT_EQ(dec.exitCode, 1) << r["CASE"];
            continue;
        }
        ASSERT_EQ(dec.exitCode, 0) << r["CASE"] << dec.err;
        EXPECT_EQ(test::toHex(dec.out), r["DECRYPTED_HEX"]) << r["CASE"];
    }
}

TEST_F(CliText, ExitCodesAndMessages) {
    auto enc = encrypt("secret text", {"--no-check"});
    ASSERT_EQ(enc.exitCode, 0);
    // A text from another installation, written with its check value.
    CCipher cipher;
    const std::string checked =
        CompleteEncryptedText(cipher, BuildEncryptedHeaderFrom(cipher, "correct horse", 1, true, "1Aa2Bb", "3Cc4Dd", 5, 6),
                              "secret text", 1);
    ASSERT_EQ(decrypt(checked).out, "secret text");
    writePassword("wrong\n");

    auto wrong = decrypt(checked);
    EXPECT_EQ(wrong.exitCode, 4);
    EXPECT_EQ(wrong.err, "Wrong password. Please try again.\n");
    EXPECT_TRUE(wrong.out.empty());

    // Without a check value the filler tells a wrong password: no garbled text.
    auto garbled = decrypt(enc.out);
    EXPECT_EQ(garbled.exitCode, 4);
    EXPECT_EQ(garbled.err, "Wrong password. Please try again.\n");
    EXPECT_TRUE(garbled.out.empty());

    auto notEncrypted = decrypt("just some words\n");
    EXPECT_EQ(notEncrypted.exitCode, 3);
    EXPECT_EQ(notEncrypted.err, "Text couldn't be decrypted as it wasn't encrypted.\n");

    EXPECT_EQ(encrypt("").exitCode, 1);
    EXPECT_EQ(decrypt(" \r\n").exitCode, 1);
    EXPECT_EQ(encrypt("x", {"--passes", "11"}).exitCode, 1);
    EXPECT_EQ(encrypt("x", {"--passes", "0"}).exitCode, 1);
    EXPECT_EQ(runProgram(cliPath(), {"encrypt-text", "--password", "visible"}, "x").exitCode, 1);
    EXPECT_EQ(runProgram(cliPath(), {"no-such-command"}).exitCode, 1);
    // No terminal and no password source: refused, nothing written.
    auto noPassword = runProgram(cliPath(), {"encrypt-text"}, "x");
    EXPECT_EQ(noPassword.exitCode, 1);
    EXPECT_TRUE(noPassword.out.empty());
}

TEST_F(CliText, CheckValueIsRefusedWithItsReason) {
    // The check value of this format is the key material itself: with it anyone reads the text.
    for (std::vector<std::string> options : {std::vector<std::string>{"--check"}, {"--check", "--no-check"},
                                             {"--passes", "3", "--check"}}) {
        auto refused = encrypt("secret text", options);
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_TRUE(refused.out.empty());
        EXPECT_NE(refused.err.find("--check is refused: the password check value of this format is the key itself"),
                  std::string::npos)
            << refused.err;
    }
}

TEST_F(CliText, EveryRunDrawsItsOwnSaltsAndSeeds) {
    // Each process used to start the salt generator from the same seed: equal salts in every run,
    // and so precomputed tables over all output.
    std::set<std::string> salts, seeds;
    for (int run = 0; run < 4; ++run) {
        auto enc = encrypt("same text");
        ASSERT_EQ(enc.exitCode, 0) << enc.err;
        auto header = ParseEncryptedHeader(NormaliseEncryptedText(enc.out));
        ASSERT_TRUE(header);
        salts.insert(header->saltDigest1);
        salts.insert(header->saltDigest2);
        seeds.insert(std::to_string(header->seed1) + "*" + std::to_string(header->seed2));
    }
    EXPECT_EQ(salts.size(), 8u);
    EXPECT_GE(seeds.size(), 3u);
}

TEST_F(CliText, ZeroBytesAreRefusedNotCut) {
    // Each decrypted block ends at its first zero byte: the text would come back cut, silently.
    for (const std::string& plain : {std::string("a\0b", 3), std::string("\0", 1), std::string(100, 'x') + '\0'}) {
        auto enc = encrypt(plain);
        EXPECT_EQ(enc.exitCode, 1);
        EXPECT_TRUE(enc.out.empty());
        EXPECT_EQ(enc.err,
                  "The text contains a zero byte, which an encrypted text cannot carry (it would be cut there).\n"
                  "Nothing was encrypted. Use encrypt-file for binary data, or --format modern.\n");
    }
}

TEST_F(CliText, InputIsCappedAtWhatATextMayHold) {
    auto longest = encrypt(std::string(kMaxPlainTextBytes, 'p'));
    EXPECT_EQ(longest.exitCode, 0) << longest.err;
    auto tooLong = encrypt(std::string(kMaxPlainTextBytes + 1, 'p'));
    EXPECT_EQ(tooLong.exitCode, 1);
    EXPECT_TRUE(tooLong.out.empty());
    EXPECT_EQ(tooLong.err, "Standard input holds more than 2097152 bytes, the most a text may hold.\n"
                           "Nothing was encrypted. Use encrypt-file for larger data.\n");
    // An endless input ends with a clear error, not when memory runs out.
    auto endless = runProgram("/bin/sh", {"-c", "exec \"$0\" decrypt-text --password-file \"$1\" < /dev/zero", cliPath(),
                                          passwordFile()});
    EXPECT_EQ(endless.exitCode, 1);
    EXPECT_EQ(endless.err, "Standard input holds more than 41943040 bytes, more than any encrypted text.\n"
                           "Nothing was decrypted.\n");
}

#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer's shadow memory does not fit under a small limit
TEST_F(CliText, RunningOutOfMemoryIsAnIoErrorNotACrash) {
    auto limited = runProgram("/bin/sh", {"-c", "ulimit -v 80000; exec \"$0\" decrypt-text --password-file \"$1\" < /dev/zero",
                                          cliPath(), passwordFile()});
    EXPECT_EQ(limited.exitCode, 2);
    EXPECT_EQ(limited.err, "Not enough memory.\n");
}
#endif

TEST_F(CliText, HostilePassCountIsNotEncrypted) {
    // 2^31 passes with no check value would keep the decryption busy for weeks.
    CCipher cipher;
    std::string text = EncryptTextMessage(cipher, "plain", "correct horse", 1);
    const std::size_t w = text.find('*', 128), c = text.find('*', w + 1), d = text.find('*', c + 1);
    for (const char* passes : {"2147483648", "2147483647", "11", "0"}) {
        std::string hostile = text.substr(0, c + 1) + passes + text.substr(d);
        auto dec = decrypt(hostile);
        EXPECT_EQ(dec.exitCode, 3) << passes;
        EXPECT_EQ(dec.err, "Text couldn't be decrypted as it wasn't encrypted.\n");
    }
}

TEST_F(CliText, HeadersNoWriterProducesAreNotEncryptedBeforeAPasswordIsAsked) {
    auto enc = encrypt("secret text");
    ASSERT_EQ(enc.exitCode, 0);
    auto variants = test::hostileHeaderVariants(NormaliseEncryptedText(enc.out), /*file=*/false);
    variants.push_back({"C source", test::cSourceWithStars()});
    for (const auto& v : variants) {
        SCOPED_TRACE(v.name);
        // No password source and no terminal: asking for a password would end in exit code 1.
        auto dec = runProgram(cliPath(), {"decrypt-text"}, v.bytes + "\n");
        EXPECT_EQ(dec.exitCode, 3);
        EXPECT_EQ(dec.err, "Text couldn't be decrypted as it wasn't encrypted.\n");
        EXPECT_TRUE(dec.out.empty());
    }
}

TEST_F(CliText, PasswordFromDescriptorAndHelp) {
    auto enc = encrypt("via fd");
    ASSERT_EQ(enc.exitCode, 0);
    // Descriptor 0 is standard input here, so use a file descriptor opened by the shell.
    auto dec = runProgram("/bin/sh", {"-c", "exec \"$0\" decrypt-text --password-fd 3 3<\"$1\"", cliPath(), passwordFile()},
                          enc.out);
    EXPECT_EQ(dec.exitCode, 0) << dec.err;
    EXPECT_EQ(dec.out, "via fd");

    for (const char* command : {"encrypt-text", "decrypt-text"}) {
        auto help = runProgram(cliPath(), {command, "--help"});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_NE(help.out.find("Usage: silvervaultkeeperstudio-cli"), std::string::npos);
    }
    auto tool = runProgram(cliPath(), {"--help"});
    EXPECT_EQ(tool.exitCode, 0);
    EXPECT_NE(tool.out.find("encrypt-text"), std::string::npos);
    // Every command's summary starts in one column.
    const std::size_t commands = tool.out.find("Commands:\n");
    ASSERT_NE(commands, std::string::npos);
    std::set<std::size_t> columns;
    std::size_t start = commands + 10;
    for (std::size_t end; (end = tool.out.find('\n', start)) != std::string::npos && end > start; start = end + 1) {
        const std::string line = tool.out.substr(start, end - start);
        const std::size_t name = line.find_first_not_of(' ');
        const std::size_t gap = line.find(' ', name);
        columns.insert(line.find_first_not_of(' ', gap));
    }
    EXPECT_EQ(columns.size(), 1u) << tool.out;
    EXPECT_GE(std::count(tool.out.begin(), tool.out.end(), '\n'), 7) << tool.out;
}

// A text wrapped at 76 columns with bare line feeds, as `fold` (and many mail programs on Linux)
// leave it, decrypts as it does when pasted into the Decryption page; so does one with CR LF.
TEST_F(CliText, ReadsATextWrappedWithBareLineFeeds) {
    const std::string plain(300, 'w');
    for (const char* format : {"compatible", "modern"}) {
        SCOPED_TRACE(format);
        auto enc = encrypt(plain, {"--format", format});
        ASSERT_EQ(enc.exitCode, 0) << enc.err;
        auto folded = runProgram("/usr/bin/fold", {"-w", "76"}, enc.out);
        ASSERT_EQ(folded.exitCode, 0);
        // The modern armor's lines are no longer than 76 already; the compatible text is one line.
        if (std::string(format) == "compatible") {
            ASSERT_GT(std::count(folded.out.begin(), folded.out.end(), '\n'),
                      std::count(enc.out.begin(), enc.out.end(), '\n'))
                << "fold wrapped the text";
        }
        ASSERT_EQ(folded.out.find('\r'), std::string::npos);
        auto dec = decrypt(folded.out);
        EXPECT_EQ(dec.exitCode, 0) << dec.err;
        EXPECT_EQ(dec.out, plain);
        std::string crlf;
        for (char c : folded.out) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        auto decCrlf = decrypt(crlf);
        EXPECT_EQ(decCrlf.exitCode, 0) << decCrlf.err;
        EXPECT_EQ(decCrlf.out, plain);
    }
}

}  // namespace
}  // namespace svk
