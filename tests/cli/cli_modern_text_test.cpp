// The command-line companion's text commands in the modern format: the armor out, either format
// in, and the refusals a script relies on.
#include <gtest/gtest.h>

#include "cipher/encrypted_text.h"
#include "cipher/modern_armor.h"
#include "cipher/modern_header.h"
#include "tests/cli/cli_text_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/test_paths.h"

namespace svk {
namespace {

using test::cliPath;
using test::runProgram;

// The exact error text shared by several damage and truncation cases below.
constexpr char kChangedOrCut[] = "Text couldn't be decrypted as it was changed or cut after encryption.\n";

// The fixture supplies encrypt, decrypt and writePassword, which run the companion and collect
// exitCode, out and err.
class CliModernText : public test::CliTextFixture {
protected:
    // A field of one case of tests/data/modern.txt.
    static std::string vectorField(const std::string& caseName, const std::string& key) {
        // Finds "\nCASE=<name>\n", then the first "\n<key>=" after it. The value starts key.size()
        // + 2 bytes later; for example, "PASSWORD" skips 10 bytes. A TEXT value runs up to the
        // END-TEXT marker and may span lines. Any other value ends at the newline.
        const std::string all = test::readFileBytes(test::testDataDir() + "/modern.txt");
        std::size_t at = all.find("\nCASE=" + caseName + "\n");
        EXPECT_NE(at, std::string::npos);
        at = all.find("\n" + key + "=", at);
        std::size_t start = at + key.size() + 2;
        if (key == "TEXT") return all.substr(start, all.find("END-TEXT", start) - start);
        return all.substr(start, all.find('\n', start) - start);
    }
};

TEST_F(CliModernText, ArmorOutAndBytesBackExactly) {
    static const char kPlain[] = "line one\r\nzero \0 byte, umlaut \xC3\xBC\n";
    // The literal holds an embedded NUL, so the length comes from sizeof minus the terminating
    // NUL; strlen would stop at the NUL. The text also has CR LF and a two-byte UTF-8 character,
    // to show bytes come back unchanged.
    const std::string plain(kPlain, sizeof kPlain - 1);
    auto enc = encrypt(plain, {"--format", "modern"});
    ASSERT_EQ(enc.exitCode, 0) << enc.err;
    // rfind at position 0 returns 0 only when the output starts with the begin line.
    EXPECT_EQ(enc.out.rfind(std::string(kModernArmorBegin) + "\n", 0), 0u);
    // sizeof kModernArmorEnd counts its terminating NUL, so it equals the end line plus one "\n".
    // The output must end with exactly that.
    EXPECT_EQ(enc.out.substr(enc.out.size() - sizeof kModernArmorEnd), std::string(kModernArmorEnd) + "\n");
    auto found = detectModernText(enc.out);
    ASSERT_EQ(found.kind, ModernTextKind::Modern);
    auto header = parseModernHeader(found.container);
    ASSERT_TRUE(header);
    // New text must carry the writer's own key parameters.
    EXPECT_EQ(header->parameters, kModernWriterParameters);

    auto dec = decrypt(enc.out);
    ASSERT_EQ(dec.exitCode, 0) << dec.err;
    EXPECT_EQ(dec.out, plain);
    // As a mail program leaves it: CR LF, indented, with a greeting and a signature around it.
    std::string mailed = "Hi,\r\n\r\n";
    // Each armor line gets three spaces in front and CR LF at the end. Every line, the last
    // included, ends in "\n", as the check above ensures.
    for (std::size_t i = 0; i < enc.out.size();) {
        std::size_t nl = enc.out.find('\n', i);
        mailed += "   " + enc.out.substr(i, nl - i) + "\r\n";
        i = nl + 1;
    }
    mailed += "\r\nBye\r\n";
    dec = decrypt(mailed);
    ASSERT_EQ(dec.exitCode, 0) << dec.err;
    EXPECT_EQ(dec.out, plain);
}

TEST_F(CliModernText, OpensWhatAnotherImplementationMade) {
    // The password is written as a line, followed by armored text made by another implementation.
    writePassword(vectorField("text", "PASSWORD") + "\n");
    auto dec = decrypt(vectorField("text", "TEXT"));
    ASSERT_EQ(dec.exitCode, 0) << dec.err;
    EXPECT_EQ(test::toHex(dec.out), test::toHex(test::fromHex(vectorField("text", "PLAIN_HEX"))));
    // The raw container bytes, without the armor, are read too.
    writePassword(vectorField("4", "PASSWORD") + "\n");
    // The container bytes decoded from hex, with no armor around them.
    dec = decrypt(test::fromHex(vectorField("4", "CONTAINER_HEX")));
    ASSERT_EQ(dec.exitCode, 0) << dec.err;
    // Only the size and the first 12 bytes of the 9000-byte plain text are checked.
    EXPECT_EQ(dec.out.size(), 9000u);
    EXPECT_EQ(dec.out.substr(0, 12), "012345678901");
}

TEST_F(CliModernText, RefusalsAndExitCodes) {
    writePassword(vectorField("3", "PASSWORD") + "\n");
    const std::string container = test::fromHex(vectorField("3", "CONTAINER_HEX"));  // two chunks
    std::string laterChunkChanged = container;
    // The byte at size - 10 lies within the last 17 bytes, so one bit of chunk 1 is flipped while
    // chunk 0 stays intact.
    laterChunkChanged[container.size() - 10] ^= 1;  // chunk 1 is the last 17 bytes
    std::string badCharacter = armorModernContainer(container);
    // A character 20 bytes past the length of the begin marker is replaced, inside the armored
    // body.
    badCharacter[std::string(kModernArmorBegin).size() + 20] = '!';
    std::string demanding = container;
    // Bytes 16 to 19 become 00 00 10 00, which the header parse reads as memoryKiB = 1024*1024
    // (checked below). The passes are kept from the original and used to build the expected
    // message.
    demanding[16] = 0;
    demanding[17] = 0;
    demanding[18] = 0x10;  // 1 GiB
    demanding[19] = 0;
    const ModernParameters asked = parseModernHeader(demanding)->parameters;
    ASSERT_EQ(asked.memoryKiB, 1024u * 1024);
    std::string otherVersion = container;
    // Byte 5 is changed, and the expected answer is the not-encrypted-text message rather than the
    // changed-or-cut one.
    otherVersion[5] = '2';
    struct Case {
        const char* what;
        std::string input;
        int exitCode;
        std::string err;
    };
    // Damaged, cut or unrecognised input exits with 3; the excessive memory demand exits with 1
    // and names --force. The raw header case keeps only the first 48 bytes.
    const Case cases[] = {
        {"a later chunk changed", armorModernContainer(laterChunkChanged), 3, kChangedOrCut},
        {"cut inside the last chunk", armorModernContainer(container.substr(0, container.size() - 5)), 3, kChangedOrCut},
        {"a bad character in the armor", badCharacter, 3, kChangedOrCut},
        {"no END line", armorModernContainer(container).substr(0, 200), 3, kChangedOrCut},
        {"another version", armorModernContainer(otherVersion), 3, std::string(kTextNotEncrypted) + "\n"},
        {"the raw header alone", container.substr(0, 48), 3, kChangedOrCut},
        {"a key far beyond ours", armorModernContainer(demanding), 1,
         "This text asks for 1024 MiB of memory and " + std::to_string(asked.passes) +
             (asked.passes == 1 ? " pass" : " passes") +
             " to derive its key, far more than this program uses (64 MiB and 3 passes). Every try of a password "
             "takes that memory and may take long.\nNothing was decrypted; give --force to derive the key anyway.\n"},
    };
    for (const Case& c : cases) {
        auto dec = decrypt(c.input);
        EXPECT_EQ(dec.exitCode, c.exitCode) << c.what;
        EXPECT_EQ(dec.err, c.err) << c.what;
        // No refusal may write any partial plain text.
        EXPECT_TRUE(dec.out.empty()) << c.what;
    }
    writePassword("not it\n");
    auto wrong = decrypt(armorModernContainer(container));
    // Intact text with the wrong password exits with 4, which sets it apart from damage (3).
    EXPECT_EQ(wrong.exitCode, 4);
    EXPECT_EQ(wrong.err, "Wrong password. Please try again.\n");
    EXPECT_TRUE(wrong.out.empty());
}

TEST_F(CliModernText, FormatOption) {
    // Every order and both "--format modern" and "--format=modern" are refused the same way.
    for (auto extra : std::vector<std::vector<std::string>>{{"--format", "modern", "--passes", "2"},
                                                            {"--passes", "2", "--format=modern"},
                                                            {"--format", "modern", "--check"},
                                                            {"--format", "modern", "--no-check"}}) {
        auto refused = encrypt("x", extra);
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_EQ(refused.err, "--passes, --check and --no-check do not apply to the modern format.\n");
        EXPECT_TRUE(refused.out.empty());
    }
    auto unknown = encrypt("x", {"--format", "fast"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(unknown.err, "--format takes compatible or modern.\n");
    // Encrypting empty input in the modern format exits with 1.
    EXPECT_EQ(encrypt("", {"--format", "modern"}).exitCode, 1);

    // Compatible stays the default, and can be named.
    for (auto extra : std::vector<std::vector<std::string>>{{}, {"--format", "compatible", "--passes", "2"}}) {
        auto enc = encrypt("old style", extra);
        ASSERT_EQ(enc.exitCode, 0) << enc.err;
        EXPECT_EQ(detectModernText(enc.out).kind, ModernTextKind::Compatible);
        // Compatible output normalises to a header that the older parser accepts.
        EXPECT_TRUE(ParseEncryptedHeader(NormaliseEncryptedText(enc.out)));
        auto dec = decrypt(enc.out);
        EXPECT_EQ(dec.out, "old style");
    }
    // The setting of the data folder chooses when --format is not given.
    test::TempDir data;
    // A config file in the data folder that sets format=modern.
    FILE* config = std::fopen(data.file("Silvervaultkeeperstudio.conf").c_str(), "wb");
    ASSERT_NE(config, nullptr);
    std::fputs("format=modern\n", config);
    std::fclose(config);
    // Without --format the setting chooses modern; an explicit --format compatible overrides it.
    for (bool overridden : {false, true}) {
        std::vector<std::string> extra{"--data-folder", data.path()};
        if (overridden) extra.insert(extra.end(), {"--format", "compatible"});
        auto enc = encrypt("by the setting", extra);
        ASSERT_EQ(enc.exitCode, 0) << enc.err;
        EXPECT_EQ(detectModernText(enc.out).kind, overridden ? ModernTextKind::Compatible : ModernTextKind::Modern);
        EXPECT_EQ(decrypt(enc.out).out, "by the setting");
    }
    // The help text of encrypt-text must mention --format.
    auto help = runProgram(cliPath(), {"encrypt-text", "--help"});
    EXPECT_NE(help.out.find("--format"), std::string::npos);
}

}  // namespace
}  // namespace svk
