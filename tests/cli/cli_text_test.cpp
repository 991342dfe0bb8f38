// The command-line companion's text commands as a script uses them.
#include <gtest/gtest.h>

#include <random>

#include "cipher/encrypted_text.h"
#include "tests/cli/cli_text_fixture.h"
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
        EXPECT_FALSE(header->checkValue.empty());
        auto dec = decrypt(enc.out);
        ASSERT_EQ(dec.exitCode, 0) << dec.err;
        EXPECT_EQ(dec.out, plain);
    }
}

TEST_F(CliText, DecryptsVectorTextsAndMailWrapping) {
    for (auto& r : test::readKeyValueRecords(test::testDataDir() + "/text.txt")) {
        if (r["TYPE"] != "encrypt" || r["EXPECT"] != "plain" || r["PLAIN_HEX"].empty()) continue;
        writePassword(test::fromHex(r["PASSWORD_HEX"]) + "\r\n");
        std::string text = r["ENCRYPTED"];
        std::string wrapped;
        for (std::size_t i = 0; i < text.size(); i += 60) wrapped += "  " + text.substr(i, 60) + "\r\n";
        auto dec = decrypt(wrapped);
        ASSERT_EQ(dec.exitCode, 0) << r["CASE"] << dec.err;
        EXPECT_EQ(test::toHex(dec.out), r["DECRYPTED_HEX"]) << r["CASE"];
    }
}

TEST_F(CliText, ExitCodesAndMessages) {
    auto enc = encrypt("secret text", {"--no-check"});
    ASSERT_EQ(enc.exitCode, 0);
    auto checked = encrypt("secret text");
    writePassword("wrong\n");

    auto wrong = decrypt(checked.out);
    EXPECT_EQ(wrong.exitCode, 4);
    EXPECT_EQ(wrong.err, "Wrong password. Please try again.\n");
    EXPECT_TRUE(wrong.out.empty());

    // Without a check value a wrong password cannot be told: garbled text, success.
    auto garbled = decrypt(enc.out);
    EXPECT_EQ(garbled.exitCode, 0);
    EXPECT_NE(garbled.out, "secret text");

    auto notEncrypted = decrypt("just some words\n");
    EXPECT_EQ(notEncrypted.exitCode, 3);
    EXPECT_EQ(notEncrypted.err, "Text couldn't be decrypted as it wasn't encrypted.\n");

    EXPECT_EQ(encrypt("").exitCode, 1);
    EXPECT_EQ(decrypt(" \r\n").exitCode, 1);
    EXPECT_EQ(encrypt("x", {"--passes", "11"}).exitCode, 1);
    EXPECT_EQ(encrypt("x", {"--passes", "0"}).exitCode, 1);
    EXPECT_EQ(encrypt("x", {"--check", "--no-check"}).exitCode, 1);
    EXPECT_EQ(runProgram(cliPath(), {"encrypt-text", "--password", "visible"}, "x").exitCode, 1);
    EXPECT_EQ(runProgram(cliPath(), {"no-such-command"}).exitCode, 1);
    // No terminal and no password source: refused, nothing written.
    auto noPassword = runProgram(cliPath(), {"encrypt-text"}, "x");
    EXPECT_EQ(noPassword.exitCode, 1);
    EXPECT_TRUE(noPassword.out.empty());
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
}

}  // namespace
}  // namespace svk
