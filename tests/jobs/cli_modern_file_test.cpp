// encrypt-file and decrypt-file in the modern format: the format chosen by --format or by the
// setting, told by the file on decryption, and the refusals a script relies on.
#include <gtest/gtest.h>

#include <set>

#include "cipher/encrypted_text.h"
#include "cipher/modern_header.h"
#include "platform/core/folders.h"
#include "tests/jobs/cli_process.h"
#include "tests/jobs/job_harness.h"
#include "tests/support/test_paths.h"

namespace svk {
namespace {

using test::readFileBytes;
using test::runCli;

// Runs the command-line program on files in a temporary folder and checks what encrypt-file and
// decrypt-file write, print and exit with. The fixture writes a right and a wrong password file
// and appends --password-file to each run. After a case it checks that the folder holds only the
// expected names and that the work folder holds no temporary file. The tests cover three things:
// round trips of an empty and a two-chunk file, which format the option or the settings file
// picks, and refused inputs whose exit code and message are fixed while source and target stay
// byte for byte unchanged.
constexpr char kChangedOrCut[] =
    "File couldn't be decrypted as it was changed or cut after encryption.\nNothing was written.\n";
// Two chunks of the writers' 1 MiB.
constexpr std::size_t kPlainBytes = (std::size_t{1} << 20) + 17;

class CliModernFile : public ::testing::Test {
protected:
    void SetUp() override {
        test::writeBytes(secrets_.file("password"), "file password\n");
        test::writeBytes(secrets_.file("wrong"), "file passwort\n");
    }
    // The password file is always appended last; passwordFile names one of the two files SetUp
    // writes, "password" or "wrong".
    test::CliResult run(std::vector<std::string> args, const char* passwordFile = "password") {
        args.insert(args.end(), {"--password-file", secrets_.file(passwordFile)});
        return runCli(args, options_);
    }
    // Nothing but the named files in the folder, and no temporary file in the work folder.
    void expectOnly(const std::set<std::string>& names) {
        auto files = listFiles(dir_.path());
        EXPECT_EQ(std::set<std::string>(files.begin(), files.end()), names);
        EXPECT_TRUE(test::tempFilesIn(workFolderIn(options_.applicationData)).empty());
    }
    static bool isModern(const std::string& bytes) { return parseModernHeader(bytes).has_value(); }
    // Only the first 256 bytes go to the compatible parser, while isModern hands the whole file to
    // parseModernHeader.
    static bool isCompatible(const std::string& bytes) { return ParseEncryptedHeader(bytes.substr(0, 256)).has_value(); }

    test::TempDir dir_;
    test::TempDir secrets_;
    test::CliOptions options_{secrets_.file("xdg"), std::nullopt, false, {}};
};

TEST_F(CliModernFile, RoundTripsWithTheFormatToldByTheFile) {
    // Size 0 and kPlainBytes both go through the same steps, so the empty file and the file that
    // needs a second, partial chunk are both covered.
    for (std::size_t size : {std::size_t{0}, kPlainBytes}) {
        SCOPED_TRACE("size " + std::to_string(size));
        const std::string plain = test::randomBytes(size, 21);
        const std::string doc = dir_.file("doc");
        test::writeBytes(doc, plain);

        auto enc = run({"encrypt-file", doc, "--format", "modern"});
        ASSERT_EQ(enc.exitCode, 0) << enc.err;
        EXPECT_EQ(enc.err, "Encryption is completed.\n");
        const std::string encrypted = readFileBytes(doc);
        auto header = parseModernHeader(encrypted);
        ASSERT_TRUE(header);
        EXPECT_EQ(header->parameters, kModernWriterParameters);
        // One tag per chunk: 0 bytes still give one empty chunk with one tag, while 1 MiB + 17
        // bytes give a full chunk and a 17-byte chunk, hence two tags.
        EXPECT_EQ(encrypted.size(), kModernHeaderBytes + size + kModernTagBytes * (size == 0 ? 1 : 2));

        // Decrypting to another file comes first so the test can check that the encrypted source
        // is left as it was; the in-place run after it reuses the same ciphertext.
        auto toOther = run({"decrypt-file", doc, dir_.file("copy"), "--quiet"});
        ASSERT_EQ(toOther.exitCode, 0) << toOther.err;
        EXPECT_EQ(toOther.err, "");
        EXPECT_TRUE(readFileBytes(dir_.file("copy")) == plain);
        EXPECT_TRUE(readFileBytes(doc) == encrypted);

        auto inPlace = run({"decrypt-file", doc});
        ASSERT_EQ(inPlace.exitCode, 0) << inPlace.err;
        EXPECT_EQ(inPlace.err, "Decryption is completed.\n");
        EXPECT_TRUE(readFileBytes(doc) == plain);
        // No copy of the encrypted file and no leftover temporary file may remain after the
        // in-place run.
        expectOnly({"doc", "copy"});
    }
}

TEST_F(CliModernFile, FormatFromTheOptionElseFromTheSetting) {
    struct Case {
        const char* config;  // Silvervaultkeeperstudio.conf of the data folder; nullptr: none
        std::vector<std::string> options;
        bool modern;
    };
    const Case cases[] = {
        {nullptr, {}, false},
        {"format=modern\n", {}, true},
        {"# mine\nformat = modern\r\n", {}, true},
        {"format=compatible\n", {}, false},
        {"format=something else\n", {}, false},
        {"format=modern\n", {"--format", "compatible"}, false},
        {"format=modern\n", {"--format", "compatible", "--passes", "2"}, false},
        {"format=compatible\n", {"--format", "modern"}, true},
    };
    const std::string doc = dir_.file("doc");
    test::writeBytes(doc, "some plain bytes");
    test::TempDir data;
    for (const Case& c : cases) {
        // The trace shows the settings text and, if given, the --format value (options[1]) so a
        // failing case can be told apart.
        SCOPED_TRACE(std::string(c.config ? c.config : "no file") + (c.options.empty() ? "" : " " + c.options[1]));
        int ignored = 0;
        // The settings file from the previous case is removed first; the error is ignored because
        // the first case has no file to remove.
        removeFile(data.file("Silvervaultkeeperstudio.conf"), ignored);
        if (c.config) test::writeBytes(data.file("Silvervaultkeeperstudio.conf"), c.config);
        std::vector<std::string> args{"encrypt-file", doc, dir_.file("out"), "--data-folder", data.path(), "--quiet"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        auto enc = run(args);
        ASSERT_EQ(enc.exitCode, 0) << enc.err;
        const std::string out = readFileBytes(dir_.file("out"));
        // Exactly one of the two parsers must accept the output, and decryption below gets no
        // --format, so the file alone must tell its format.
        EXPECT_EQ(isModern(out), c.modern);
        EXPECT_EQ(isCompatible(out), !c.modern);
        auto back = run({"decrypt-file", dir_.file("out"), dir_.file("back"), "--quiet"});
        ASSERT_EQ(back.exitCode, 0) << back.err;
        EXPECT_EQ(readFileBytes(dir_.file("back")), "some plain bytes");
    }
}

TEST_F(CliModernFile, RefusalsLeaveEveryFileAsItWas) {
    const std::string doc = dir_.file("doc");
    test::writeBytes(doc, test::randomBytes(kPlainBytes, 22));
    ASSERT_EQ(run({"encrypt-file", doc, dir_.file("good"), "--format", "modern", "--quiet"}).exitCode, 0);
    const std::string good = readFileBytes(dir_.file("good"));
    std::string laterChunk = good;
    // Flipping a bit near the end hits the last chunk, so the first chunk authenticates and the
    // failure only shows later, yet nothing may be written.
    laterChunk[good.size() - 20] ^= 0x40;
    // Asking for 512 MiB where our writer uses 64: said before any key is derived.
    std::string demanding = good;
    // Bytes 16 to 19 become 00 00 08 00, which the parser reads as 0x00080000 = 524288 KiB, the
    // 512 MiB the assertion below checks.
    demanding[16] = 0;
    demanding[17] = 0;
    demanding[18] = 0x08;
    demanding[19] = 0;
    ASSERT_EQ(parseModernHeader(demanding)->parameters.memoryKiB, 512u * 1024);
    test::TempDir modernSetting;
    test::writeBytes(modernSetting.file("Silvervaultkeeperstudio.conf"), "format=modern\n");
    struct Case {
        const char* name;
        std::string source;  // the bytes of "in"
        std::vector<std::string> args;
        const char* passwordFile;
        int code;
        std::string err;
    };
    const Case cases[] = {
        {"wrong password", good, {"decrypt-file"}, "wrong", 4, "Wrong password. Please try again.\n"},
        {"a key far beyond ours", demanding, {"decrypt-file"}, "password", 1,
         "This file asks for 512 MiB of memory and 3 passes to derive its key, far more than this program uses "
         "(64 MiB and 3 passes). Every try of a password takes that memory and may take long.\n"
         "Nothing was decrypted; give --force to derive the key anyway.\n"},
        {"later chunk changed", laterChunk, {"decrypt-file"}, "password", 3, kChangedOrCut},
        {"cut at the chunk boundary", good.substr(0, kModernHeaderBytes + (1u << 20) + 16), {"decrypt-file"},
         "password", 3, kChangedOrCut},
        {"bytes appended", good + "\n", {"decrypt-file"}, "password", 3, kChangedOrCut},
        {"header alone", good.substr(0, kModernHeaderBytes), {"decrypt-file"}, "password", 3, kChangedOrCut},
        {"unknown format", "x", {"encrypt-file", "--format", "fast"}, "password", 1,
         "--format takes compatible or modern.\n"},
        {"passes with modern", "x", {"encrypt-file", "--format", "modern", "--passes", "2"}, "password", 1,
         "--passes, --check and --no-check do not apply to the modern format.\n"},
        {"check with the modern setting", "x", {"encrypt-file", "--data-folder", modernSetting.path(), "--no-check"},
         "password", 1,
         "--passes, --check and --no-check do not apply to the modern format, which Silvervaultkeeperstudio.conf "
         "chooses; add --format compatible to use them.\n"},
    };
    const std::string in = dir_.file("in");
    const std::string out = dir_.file("out");
    for (const Case& c : cases) {
        // Every case runs both with a separate target and in place, since the two write paths
        // differ.
        for (bool inPlace : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (inPlace ? ", in place" : ", to another file"));
            test::writeBytes(in, c.source);
            std::vector<std::string> args = c.args;
            // The input path goes right after the command name and the target, when there is one,
            // right after it, matching the positional order of the commands.
            args.insert(args.begin() + 1, in);
            if (!inPlace) {
                // The target holds known bytes beforehand so the test shows a refusal neither
                // overwrites nor removes it.
                test::writeBytes(out, "the old target");
                args.insert(args.begin() + 2, out);
            }
            auto result = run(args, c.passwordFile);
            EXPECT_EQ(result.exitCode, c.code);
            EXPECT_EQ(result.err, c.err);
            // The source must be unchanged even when decryption was asked to work in place.
            EXPECT_TRUE(readFileBytes(in) == c.source);
            if (!inPlace) {
                EXPECT_EQ(readFileBytes(out), "the old target");
            }
            expectOnly(inPlace ? std::set<std::string>{"doc", "good", "in"}
                               : std::set<std::string>{"doc", "good", "in", "out"});
            int ignored = 0;
            // The target is removed so the in-place run that follows expects a folder without
            // "out".
            removeFile(out, ignored);
        }
    }
}

}  // namespace
}  // namespace svk
