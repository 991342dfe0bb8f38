// encrypt-file and decrypt-file as scripts and users run them, including interruptions.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <cstdio>
#include <random>
#include <set>
#include <thread>

#include "cipher/encrypted_text.h"
#include "cipher/rijndael.h"
#include "jobs/block_workers.h"
#include "platform/core/folders.h"
#include "tests/jobs/cli_process.h"
#include "tests/jobs/job_harness.h"
#include "jobs/unverified_result.h"
#include "tests/support/foreign_file.h"
#include "tests/support/hostile_headers.h"
#include "tests/support/test_paths.h"
#include "tests/support/waiting.h"

namespace svk {
namespace {

using namespace std::chrono_literals;
using test::CliOptions;
using test::readFileBytes;
using test::runCli;

// Each test gets two fresh temporary folders. dir_ holds the files the commands work on; secrets_
// holds the password file and the application data. This way expectOnly sees in dir_ only what the
// commands wrote.
class CliFile : public ::testing::Test {
protected:
    // Every run built through withPassword reads this file. The right password is the line "file
    // password"; tests that need a wrong one overwrite the file.
    void SetUp() override { test::writeBytes(passwordFile(), "file password\n"); }

    std::string passwordFile() const { return secrets_.file("password"); }
    // The work folder, where jobs keep their temporary files, is found from the application data
    // folder given to the runs.
    std::string workFolder() const { return workFolderIn(options_.applicationData); }
    // The password option is appended after all other arguments of the command.
    std::vector<std::string> withPassword(std::vector<std::string> args) const {
        args.insert(args.end(), {"--password-file", passwordFile()});
        return args;
    }
    // The command name goes in front of the caller's arguments, then withPassword adds the
    // password source.
    test::CliResult encrypt(std::vector<std::string> args) {
        args.insert(args.begin(), "encrypt-file");
        return runCli(withPassword(args), options_);
    }
    test::CliResult decrypt(std::vector<std::string> args) {
        args.insert(args.begin(), "decrypt-file");
        return runCli(withPassword(args), options_);
    }
    // Nothing but the named files in the folder, and no temporary file in the work folder.
    void expectOnly(const std::set<std::string>& names) {
        // Compares the exact set of names, so any extra file in dir_, such as a temporary one or a
        // leftover result, fails the test. The work folder must hold no temporary file either.
        auto files = listFiles(dir_.path());
        EXPECT_EQ(std::set<std::string>(files.begin(), files.end()), names);
        EXPECT_TRUE(test::tempFilesIn(workFolder()).empty());
    }

    test::TempDir dir_;
    test::TempDir secrets_;
    // The application data lies in secrets_, outside dir_, so the work folder never shows up in
    // dir_'s listing.
    CliOptions options_{secrets_.file("xdg"), std::nullopt, false, {}};
};

TEST_F(CliFile, DecryptsWhatItEncryptedInPlaceAndToAnotherFile) {
    // Sizes on both sides of 32, of 4096 and of one chunk, so each boundary is crossed in both
    // directions.
    const std::size_t sizes[] = {1, 31, 32, 33, 100, 4095, 4097, kChunkBytes - 1, kChunkBytes + 33};
    int round = 0;
    for (std::size_t size : sizes) {
        // The pass counts cycle 1, 2, 3, 1, ... over the sizes.
        const int passes = 1 + round++ % 3;
        SCOPED_TRACE("size " + std::to_string(size) + ", passes " + std::to_string(passes));
        // Seeded with the size, so each size gets the same bytes on every run of the test.
        const std::string plain = test::randomBytes(size, static_cast<unsigned>(size));
        const std::string doc = dir_.file("doc");
        test::writeBytes(doc, plain);
        // An uncommon mode, set so the in-place jobs can be seen to keep it.
        ASSERT_EQ(::chmod(doc.c_str(), 0604), 0);

        auto enc = encrypt({doc, "--passes", std::to_string(passes)});
        ASSERT_EQ(enc.exitCode, 0) << enc.err;
        EXPECT_EQ(enc.err, "Encryption is completed.\n");
        const std::string encrypted = readFileBytes(doc);
        // The header is read from the first 256 bytes and must record the passes given on the
        // command line.
        auto header = ParseEncryptedHeader(encrypted.substr(0, 256));
        ASSERT_TRUE(header);
        EXPECT_EQ(header->passes, passes);
        struct stat st {};
        ASSERT_EQ(::stat(doc.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0604u);

        // Decrypting into another file leaves the encrypted file byte for byte, and --quiet drops
        // the completion line.
        auto toOther = decrypt({doc, dir_.file("copy"), "--quiet"});
        ASSERT_EQ(toOther.exitCode, 0) << toOther.err;
        EXPECT_EQ(toOther.err, "");
        EXPECT_TRUE(readFileBytes(dir_.file("copy")) == plain);
        EXPECT_TRUE(readFileBytes(doc) == encrypted);

        // In place, the plain text replaces the encrypted content under the same name and keeps
        // the mode 0604.
        auto inPlace = decrypt({doc});
        ASSERT_EQ(inPlace.exitCode, 0) << inPlace.err;
        EXPECT_EQ(inPlace.err, "Decryption is completed.\n");
        EXPECT_TRUE(readFileBytes(doc) == plain);
        ASSERT_EQ(::stat(doc.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0604u);

        // "copy" exists from the decryption above, so the decryption after this replaces an
        // existing file.
        auto toFile = encrypt({doc, dir_.file("doc.enc"), "--no-check", "--quiet"});
        ASSERT_EQ(toFile.exitCode, 0) << toFile.err;
        auto back = decrypt({dir_.file("doc.enc"), dir_.file("copy")});
        ASSERT_EQ(back.exitCode, 0) << back.err;
        EXPECT_TRUE(readFileBytes(dir_.file("copy")) == plain);
        // After the four runs of each size, only the three named files remain and the work folder
        // holds no temporary file.
        expectOnly({"doc", "doc.enc", "copy"});
    }
}

TEST_F(CliFile, ExitCodesAndMessages) {
    const std::string doc = dir_.file("doc");
    const std::string empty = dir_.file("empty");
    const std::string missing = dir_.file("missing");
    // Readable text with no header, which decrypt-file must reject.
    test::writeBytes(doc, "plain text, not encrypted, long enough to have no header in it at all");
    test::writeBytes(empty, "");
    const std::string fifo = dir_.file("fifo");
    // A FIFO as the target: opening it for the result must fail with error 22 instead of blocking.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // (No device here: a fault would replace it, and tests may run as root.)
    const std::string linkToFifo = dir_.file("link-to-fifo");
    // The same FIFO reached through a symbolic link gives the same error.
    ASSERT_EQ(::symlink(fifo.c_str(), linkToFifo.c_str()), 0);
    // A header alone, as other installations write the encryption of an empty file.
    CCipher headerOnly;
    // A header with nothing encrypted after it. Decrypting it reports a file that is not
    // encrypted, with exit code 3.
    test::writeBytes(dir_.file("empty.enc"),
                     BuildEncryptedHeaderFrom(headerOnly, "file password", 1, false, "1Aa2Bb", "3Cc4Dd", 8, 9) + "0*");
    // doc.enc is a real encrypted file, used below as a source whose target is the FIFO link.
    ASSERT_EQ(encrypt({doc, dir_.file("doc.enc"), "--quiet"}).exitCode, 0);
    // 2^31 passes and no check value: the described reader would be busy for weeks.
    CCipher hostile;
    // This header must be rejected as not encrypted, with exit code 3 and no output file, rather
    // than being worked through.
    test::writeBytes(dir_.file("hostile.enc"),
                     BuildEncryptedHeaderFrom(hostile, "file password", 2147483647, false, "1Aa2Bb", "3Cc4Dd", 8, 9) +
                         "0*" + std::string(64, 'x'));
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string err;
    };
    // Exit code 2 carries the open error number: 2 for a missing file, 21 for a folder and 22 for
    // a FIFO. Exit code 3 means the source was not taken as encrypted.
    const Case cases[] = {
        {{"encrypt-file", missing}, 2, "Could not open file \"" + missing + "\", open error 2\n"},
        {{"decrypt-file", missing}, 2, "Could not open file \"" + missing + "\", open error 2\n"},
        {{"decrypt-file", doc}, 3, "File couldn't be decrypted as it wasn't encrypted.\n"},
        {{"decrypt-file", empty}, 3, "File couldn't be decrypted as it wasn't encrypted.\n"},
        {{"decrypt-file", dir_.file("hostile.enc"), dir_.file("out")}, 3,
         "File couldn't be decrypted as it wasn't encrypted.\n"},
        {{"decrypt-file", dir_.file("empty.enc"), dir_.file("out")}, 3, "File is not encrypted, couldn't decrypt file!\n"},
        {{"encrypt-file", doc, dir_.path()}, 2, "Could not open file \"" + dir_.path() + "\", open error 21\n"},
        {{"encrypt-file", doc, fifo}, 2, "Could not open file \"" + fifo + "\", open error 22\n"},
        {{"decrypt-file", dir_.file("doc.enc"), linkToFifo}, 2, "Could not open file \"" + linkToFifo + "\", open error 22\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        // Each case runs with the right password; the outcome depends only on the files named.
        auto r = runCli(withPassword(c.args), options_);
        EXPECT_EQ(r.exitCode, c.code);
        EXPECT_EQ(r.err, c.err);
    }
    // A file from another installation, written with its check value.
    CCipher cipher;
    // With the check value in the header, a wrong password is recognised and gives exit code 4.
    test::writeBytes(dir_.file("checked.enc"),
                     BuildEncryptedHeaderFrom(cipher, "file password", 1, true, "1Aa2Bb", "3Cc4Dd", 8, 9) + "0*" +
                         std::string(32, 'x'));
    // The password file now holds a wrong password for the remaining runs of this test.
    test::writeBytes(passwordFile(), "not the password\n");
    auto wrong = decrypt({dir_.file("checked.enc"), dir_.file("out")});
    EXPECT_EQ(wrong.exitCode, 4);
    EXPECT_EQ(wrong.err, "Wrong password. Please try again.\n");
    // Usage errors give exit code 1: no file, three files, and --passes given to decrypt-file.
    for (const std::vector<std::string>& usage :
         {std::vector<std::string>{"encrypt-file"}, {"encrypt-file", "a", "b", "c"}, {"decrypt-file", "--passes", "2", doc}}) {
        EXPECT_EQ(runCli(withPassword(usage), options_).exitCode, 1);
    }
    // None of the failing runs left a file, "out" included.
    expectOnly({"doc", "empty", "empty.enc", "doc.enc", "checked.enc", "hostile.enc", "fifo", "link-to-fifo"});
}

TEST_F(CliFile, ADecryptedFileIsNoMoreReadableThanItsSourceInBothFormats) {
    const std::string plain = test::randomBytes(5000, 6);
    const std::string doc = dir_.file("doc");
    const std::string encrypted = dir_.file("doc.enc");
    const std::string copy = dir_.file("copy");
    // Keeps the permission bits together with the set-id and sticky bits, without the file type.
    auto permissions = [](const std::string& path) {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0);
        return st.st_mode & 07777;
    };
    for (const char* format : {"compatible", "modern"}) {
        SCOPED_TRACE(format);
        test::writeBytes(doc, plain);
        ASSERT_EQ(encrypt({doc, encrypted, "--format", format, "--quiet"}).exitCode, 0);
        // The copy is removed first, so decryption creates it anew and gives it the source's mode,
        // 0600.
        ASSERT_EQ(::chmod(encrypted.c_str(), 0600), 0);
        ::unlink(copy.c_str());
        ASSERT_EQ(decrypt({encrypted, copy, "--quiet"}).exitCode, 0);
        EXPECT_TRUE(readFileBytes(copy) == plain);
        EXPECT_EQ(permissions(copy), 0600u);
        // In place, the decrypted file keeps the source's mode, now 0640.
        ASSERT_EQ(::chmod(encrypted.c_str(), 0640), 0);
        ASSERT_EQ(decrypt({encrypted, "--quiet"}).exitCode, 0);
        EXPECT_TRUE(readFileBytes(encrypted) == plain);
        EXPECT_EQ(permissions(encrypted), 0640u);
    }
}

TEST_F(CliFile, HeadersNoWriterProducesAreNotEncryptedAndNothingIsWritten) {
    const std::string doc = dir_.file("doc");
    test::writeBytes(doc, test::randomBytes(100, 5));
    ASSERT_EQ(encrypt({doc, "--quiet"}).exitCode, 0);
    // The variants are built from a file this program encrypted, each with its header altered.
    auto variants = test::hostileHeaderVariants(readFileBytes(doc), /*file=*/true);
    variants.push_back({"C source", test::cSourceWithStars()});
    const std::string hostile = dir_.file("hostile");
    for (const auto& v : variants) {
        for (bool inPlace : {true, false}) {
            SCOPED_TRACE(v.name + (inPlace ? ", in place" : ", to another file"));
            test::writeBytes(hostile, v.bytes);
            // No password source: asking for a password would end in exit code 1.
            std::vector<std::string> args = {"decrypt-file", hostile, "--quiet"};
            if (!inPlace) args.push_back(dir_.file("out"));
            auto r = runCli(args, options_);
            // Exit code 3 from a run that has no password source shows the header was rejected
            // before any password was asked for.
            EXPECT_EQ(r.exitCode, 3);
            EXPECT_EQ(r.err, "File couldn't be decrypted as it wasn't encrypted.\n");
            // The source must stay unchanged, both in place and when writing to another file.
            EXPECT_TRUE(readFileBytes(hostile) == v.bytes);
            expectOnly({"doc", "hostile"});
        }
    }
}

// A wrong password, or a file whose filler is not what we write, writes nothing without --force,
// nor does a file that carries no check (no filler, or fewer than 8 bytes of it) where it would
// replace a file. --force answers that question alone: it writes the result that nothing checked
// to a new file beside the source, so the encrypted file and an existing target stay byte for
// byte; a file whose filler decrypts as expected is decrypted as without it.
TEST_F(CliFile, WrongPasswordsAndForeignFilesNeverReplaceAFile) {
    const std::string plain = test::randomBytes(100, 5);
    const std::string doc = dir_.file("doc");
    test::writeBytes(doc, plain);
    ASSERT_EQ(encrypt({doc, dir_.file("ours"), "--quiet"}).exitCode, 0);
    auto foreign = [&](std::size_t size, char filler) {
        // Filler up to the next multiple of 32 bytes. Size 100 is 4 over a multiple, so it gets 28
        // filler bytes; 96 gets none; 28 gets 4.
        const std::size_t pad = (32 - size % 32) % 32;
        return test::foreignEncryptedFile(plain.substr(0, size), std::string(pad, filler), 1, false, "file password");
    };
    // Our own file (zero filler), another program's with 0xEE filler, with none, with 4 zero bytes.
    const std::string files[] = {readFileBytes(dir_.file("ours")), foreign(100, '\xEE'), foreign(96, '\0'),
                                 foreign(28, '\0')};
    // How many leading bytes of plain each of the four files holds, in the order of files.
    const std::size_t plainSize[] = {100, 100, 96, 28};
    // InPlace decrypts in itself, Existing decrypts into an out that already holds "the old
    // target", and New into an out that does not exist.
    enum Where { InPlace, Existing, New };
    // Where the decrypted data ends up: nowhere, in the target the user named, or in the file
    // beside the source.
    enum Result { Nothing, ToTarget, Beside };
    // Which message the run must print: the filler mismatch, the missing check, plain completion,
    // or completion into the file beside.
    enum Said { Mismatch, Unchecked, Completed, CompletedBeside };
    struct Case {
        const char* name;
        int file;
        bool rightPassword;
        Where where;
        bool force;
        int code;
        Said said;
        Result result;
    };
    const Case cases[] = {
        {"ours, wrong password", 0, false, Existing, false, 4, Mismatch, Nothing},
        {"ours, wrong password, in place", 0, false, InPlace, false, 4, Mismatch, Nothing},
        {"ours, wrong password, in place, --force", 0, false, InPlace, true, 0, CompletedBeside, Beside},
        {"ours, wrong password, --force", 0, false, Existing, true, 0, CompletedBeside, Beside},
        {"ours, wrong password, new target, --force", 0, false, New, true, 0, Completed, ToTarget},
        {"ours, right password, in place", 0, true, InPlace, false, 0, Completed, ToTarget},
        {"ours, right password, --force", 0, true, Existing, true, 0, Completed, ToTarget},
        {"other filler", 1, true, Existing, false, 4, Mismatch, Nothing},
        {"other filler, in place", 1, true, InPlace, false, 4, Mismatch, Nothing},
        {"other filler, --force", 1, true, Existing, true, 0, CompletedBeside, Beside},
        {"other filler, in place, --force", 1, true, InPlace, true, 0, CompletedBeside, Beside},
        {"no filler, in place", 2, true, InPlace, false, 1, Unchecked, Nothing},
        {"no filler, existing target", 2, true, Existing, false, 1, Unchecked, Nothing},
        {"no filler, new target", 2, true, New, false, 0, Completed, ToTarget},
        {"no filler, in place, --force", 2, true, InPlace, true, 0, CompletedBeside, Beside},
        {"no filler, wrong password, --force", 2, false, Existing, true, 0, CompletedBeside, Beside},
        {"4 filler bytes, existing target", 3, true, Existing, false, 1, Unchecked, Nothing},
        {"4 filler bytes, wrong password, in place, --force", 3, false, InPlace, true, 0, CompletedBeside, Beside},
    };
    const std::string in = dir_.file("in");
    const std::string out = dir_.file("out");
    const std::string beside = in + ".decrypted";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string& sealed = files[c.file];
        test::writeBytes(in, sealed);
        // Results of the previous case are removed, so each case starts with in alone, plus out
        // for Existing.
        std::remove(out.c_str());
        std::remove(beside.c_str());
        if (c.where == Existing) test::writeBytes(out, "the old target");
        // The wrong password differs from the right one in its last letter only.
        test::writeBytes(passwordFile(), c.rightPassword ? "file password\n" : "file passwort\n");
        // The file that receives the result when it goes to the target: the source itself in
        // place, otherwise out.
        const std::string target = c.where == InPlace ? in : out;
        std::vector<std::string> args{"decrypt-file", in};
        if (c.where != InPlace) args.push_back(out);
        if (c.force) args.push_back("--force");
        auto r = runCli(withPassword(args), options_);
        EXPECT_EQ(r.exitCode, c.code);
        switch (c.said) {
        case Mismatch:
            EXPECT_EQ(r.err, "Wrong password: the file does not decrypt as expected. Nothing was written.\n"
                             "A file from another program may end in other filler bytes than this program writes; "
                             "if you\nare sure of the password, give --force to decrypt it into \"" + beside +
                             "\", leaving the encrypted file\nas it is.\n");
            break;
        case Unchecked:
            EXPECT_EQ(r.err, "This file carries no password check: a wrong password cannot be told and would give\n"
                             "unreadable data. Nothing was changed; give --force to decrypt it into the new file\n"
                             "\"" + beside + "\", or give a target file that does not exist yet.\n");
            break;
        case Completed:
            EXPECT_EQ(r.err, "Decryption is completed.\n");
            break;
        case CompletedBeside:
            // The text comes from completedBesideText, given the source, the target the user asked
            // for, and the file written beside.
            EXPECT_EQ(r.err, completedBesideText(in, target, beside) + "\n");
            break;
        }
        const std::string expectedPlain = plain.substr(0, plainSize[c.file]);
        if (c.result != ToTarget) {
            // Unless the result went to the target, the encrypted file stays as it was, in place
            // as well.
            EXPECT_TRUE(readFileBytes(in) == sealed) << "the encrypted file stays";
        }
        if (c.where == Existing && c.result != ToTarget) {
            EXPECT_EQ(readFileBytes(out), "the old target");
        }
        if (c.result == ToTarget) {
            // With a wrong password the data written to the target is not the plain text; with the
            // right one it is.
            EXPECT_EQ(readFileBytes(target) == expectedPlain, c.rightPassword);
        }
        EXPECT_EQ(std::filesystem::exists(beside), c.result == Beside);
        if (c.result == Beside) {
            // The same holds for the file beside: it holds the plain text only with the right
            // password.
            EXPECT_EQ(readFileBytes(beside) == expectedPlain, c.rightPassword);
        }
        if (c.where == New && c.result == Nothing) {
            EXPECT_FALSE(std::filesystem::exists(out));
        }
        std::set<std::string> names{"doc", "ours", "in"};
        // out exists when it was there before, or when the result was written into a new one;
        // in.decrypted exists only when the result went beside.
        if (c.where == Existing || (c.where == New && c.result == ToTarget)) names.insert("out");
        if (c.result == Beside) names.insert("in.decrypted");
        expectOnly(names);
    }
}

// A job in place gives the file a new content under its name only: its other names keep the old
// content, which is refused unless --force is given.
TEST_F(CliFile, InPlaceOnAFileWithOtherNamesNeedsForce) {
    const std::string plain = "the content of a file with two names";
    const std::string doc = dir_.file("doc");
    const std::string second = dir_.file("second");
    test::writeBytes(doc, plain);
    // doc and second are now two names of one file, so changing doc's content in place would leave
    // second's unchanged.
    ASSERT_EQ(::link(doc.c_str(), second.c_str()), 0);
    auto r = encrypt({doc, "--quiet"});
    EXPECT_EQ(r.exitCode, 1);
    // The count in the message leaves out the name the user gave.
    EXPECT_EQ(r.err, "The file \"" + doc + "\" has 1 other name (hard link), which will keep the unencrypted "
                     "content.\nNothing was changed; give --force to go on.\n");
    EXPECT_EQ(readFileBytes(doc), plain);
    ASSERT_EQ(encrypt({doc, "--quiet", "--force"}).exitCode, 0);
    const std::string encrypted = readFileBytes(doc);
    EXPECT_NE(encrypted, plain);
    // Encryption in place gave doc new content under its name only; second still holds the plain
    // text.
    EXPECT_EQ(readFileBytes(second), plain);  // as the user was told

    // second is made a name of the encrypted file, and third a further one, so the decryption sees
    // two other names.
    ASSERT_EQ(::unlink(second.c_str()), 0);
    ASSERT_EQ(::link(doc.c_str(), second.c_str()), 0);
    ASSERT_EQ(::link(doc.c_str(), dir_.file("third").c_str()), 0);
    r = decrypt({doc, "--quiet"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "The file \"" + doc + "\" has 2 other names (hard links), which will keep the encrypted "
                     "content.\nNothing was changed; give --force to go on.\n");
    EXPECT_EQ(readFileBytes(doc), encrypted);
    ASSERT_EQ(decrypt({doc, "--quiet", "--force"}).exitCode, 0);
    EXPECT_EQ(readFileBytes(doc), plain);
    // After the forced decryption, second keeps the encrypted content.
    EXPECT_EQ(readFileBytes(second), encrypted);
    // Into another file the other names do not matter.
    EXPECT_EQ(encrypt({second, dir_.file("copy"), "--quiet"}).exitCode, 0);
}

// The message names the file the user asked for (the temporary one has no name) and its folder.
TEST_F(CliFile, AFullDiskEndsTheJobAndLeavesTheSourceWhole) {
    // Three chunks against a file size limit of one chunk, so writing the temporary file fails
    // partway through.
    const std::string plain = test::randomBytes(3 * kChunkBytes, 21);
    const std::string doc = dir_.file("doc");
    for (const char* format : {"compatible", "modern"}) {
        for (bool inPlace : {true, false}) {
            SCOPED_TRACE(std::string(format) + (inPlace ? ", in place" : ", to another file"));
            test::writeBytes(doc, plain);
            CliOptions limited = options_;
            limited.fileSizeLimit = kChunkBytes;
            const std::string target = inPlace ? doc : dir_.file("target");
            std::vector<std::string> args{"encrypt-file", doc, "--format", format};
            if (!inPlace) args.push_back(target);
            auto r = runCli(withPassword(args), limited);
            // Exit code 2 with write error 27, the error number for a file grown past the size
            // limit.
            EXPECT_EQ(r.exitCode, 2);
            EXPECT_NE(r.err.find("Could not write the temporary file for \"" + target + "\" in \""), std::string::npos)
                << r.err;
            EXPECT_NE(r.err.find(", write error 27.\nNothing was changed.\n"), std::string::npos) << r.err;
            // Since the temporary file has no name, the message must not show an empty one.
            EXPECT_EQ(r.err.find("\"\""), std::string::npos) << "an empty name: " << r.err;
            EXPECT_TRUE(readFileBytes(doc) == plain);
            // The partial temporary file is gone: only doc remains in dir_, and the work folder
            // holds no temporary file.
            expectOnly({"doc"});
        }
    }
}

TEST_F(CliFile, CtrlCDuringTheJobCancelsCleanly) {
    // Enough work that the job is still running when the signal arrives, even with the fastest
    // cipher form on an idle machine: the portable form over 16 chunks, ten passes.
    const std::string plain = test::randomBytes(16 * kChunkBytes, 22);
    CliOptions slow = options_;
    slow.cipherForm = "portable";
    const std::string doc = dir_.file("doc");
    for (bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace ? "in place" : "to another file");
        test::writeBytes(doc, plain);
        if (!inPlace) test::writeBytes(dir_.file("target"), "old target");
        std::vector<std::string> args{"encrypt-file", doc, "--passes", "10"};
        if (!inPlace) args.push_back(dir_.file("target"));
        // The process is started without waiting, so the test can signal it while its job runs.
        test::CliProcess process(withPassword(args), slow);
        // The job runs once it holds its temporary file.
        bool running = false;
        // Polls every millisecond, for up to 5000 tries, until the process holds a file in the
        // work folder.
        for (int i = 0; i < 5000 && !running; ++i) {
            running = test::holdsFileIn(process.pid(), workFolder());
            if (!running) std::this_thread::sleep_for(1ms);
        }
        ASSERT_TRUE(running);
        process.signal(SIGINT);
        auto r = process.wait();
        // SIGINT during the job gives exit code 5, and the source and any existing target stay
        // unchanged.
        EXPECT_EQ(r.exitCode, 5) << r.err;
        EXPECT_EQ(r.err, "Cancelled; the files are as they were.\n");
        EXPECT_TRUE(readFileBytes(doc) == plain);
        if (inPlace) {
            expectOnly({"doc"});
        } else {
            EXPECT_EQ(readFileBytes(dir_.file("target")), "old target");
            expectOnly({"doc", "target"});
        }
        // The target is removed, so the next iteration and the final listing start without it.
        std::remove(dir_.file("target").c_str());
    }
}

TEST_F(CliFile, ProgressLineOnATerminal) {
    const std::string doc = dir_.file("doc");
    test::writeBytes(doc, test::randomBytes(100000, 23));
    CliOptions terminal = options_;
    // The run is told its standard error is a terminal, which turns on the progress line.
    terminal.stderrOnTerminal = true;
    auto r = runCli(withPassword({"encrypt-file", doc, "--passes", "2"}), terminal);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The whole job on one bar, the stage in words, as in the desktop program's progress window.
    EXPECT_NE(r.err.find("\r[..............................] Encrypting, pass 1 of 2 \u2014 0 %\033[K"),
              std::string::npos) << r.err;
    // The second pass is drawn on the same line; its percentage is not checked.
    EXPECT_NE(r.err.find("] Encrypting, pass 2 of 2 \u2014 "), std::string::npos);
    EXPECT_NE(r.err.find("\r[##############################] Writing the result \u2014 100 %\033[K"),
              std::string::npos);
    // The line is cleared before the completion message.
    EXPECT_NE(r.err.find("\r\033[KEncryption is completed."), std::string::npos);
    // --quiet on a terminal prints neither progress nor the completion line.
    auto quiet = runCli(withPassword({"decrypt-file", doc, "--quiet"}), terminal);
    ASSERT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.err, "");
}

// A run killed at any moment of its job leaves the file either as it was or completely encrypted
// (decrypted), and nothing else: the job's temporary file has no name until it replaces the file. The job's window is while the process holds a file in the work folder; each kill falls
// at a random moment of it.
TEST_F(CliFile, KilledAtRandomMomentsOfItsJobTheFileIsAsItWasOrCompleteAndNothingIsLeft) {
    // Two mebibytes plus an odd tail, so the job lasts long enough to be hit.
    const std::string plain = test::randomBytes(2 * 1024 * 1024 + 13, 24);
    const std::string doc = dir_.file("doc");
    test::TempDir other;
    test::writeBytes(other.file("plain"), plain);
    // The encrypted form is made in another folder, so doc's folder holds only doc.
    ASSERT_EQ(encrypt({other.file("plain"), other.file("encrypted"), "--quiet"}).exitCode, 0);
    const std::string encrypted = readFileBytes(other.file("encrypted"));
    struct Kind {
        const char* command;
        std::string before;
    };
    for (const Kind& kind : {Kind{"encrypt-file", plain}, Kind{"decrypt-file", encrypted}}) {
        SCOPED_TRACE(kind.command);
        // For a decryption, done means the plain text. For an encryption, the result is checked by
        // decrypting it into a file in the other folder and comparing that with the plain text.
        auto isDone = [&](const std::string& now) {
            if (kind.before == encrypted) return now == plain;
            auto back = runCli(withPassword({"decrypt-file", doc, other.file("check"), "--quiet"}), options_);
            return back.exitCode == 0 && readFileBytes(other.file("check")) == plain;
        };
        // How long the job of a whole run works in the work folder (a run whose job passed while
        // this thread waited for its turn is measured again).
        std::chrono::microseconds window{};
        // Up to five attempts. window stays 0 while no job was seen at work, as when the process
        // ended before the first poll found its file.
        for (int attempt = 0; attempt < 5 && window.count() == 0; ++attempt) {
            test::writeBytes(doc, kind.before);
            test::CliProcess process(withPassword({kind.command, doc, "--quiet"}), options_);
            auto working = [&] { return test::holdsFileIn(process.pid(), workFolder()); };
            // Polls every 100 microseconds, for up to 30 seconds, until the job holds its file or
            // the process has ended.
            ASSERT_TRUE(test::eventually([&] { return working() || process.ended(); }, 30s, 100us));
            if (working()) {
                const auto opened = std::chrono::steady_clock::now();
                ASSERT_TRUE(test::eventually([&] { return !working(); }, 30s, 100us));
                // The time from first seeing the file held until it was no longer held.
                window = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - opened);
            }
            ASSERT_EQ(process.wait().exitCode, 0);
        }
        ASSERT_GT(window.count(), 0) << "no job was seen at work";

        // Thirty runs, and more while fewer than five kills landed inside a job (on a busy machine a
        // job may pass while this thread waits for its turn).
        std::mt19937 rng(25);
        int asItWas = 0, done = 0, killedMidJob = 0, staleLeft = 0;
        // At least 30 runs; after that, more runs, up to 200 in all, while fewer than five kills
        // fell inside a job.
        for (int i = 0; i < 30 || (killedMidJob < 5 && i < 200); ++i) {
            test::writeBytes(doc, kind.before);
            test::CliProcess process(withPassword({kind.command, doc, "--quiet"}), options_);
            auto working = [&] { return test::holdsFileIn(process.pid(), workFolder()); };
            ASSERT_TRUE(test::eventually([&] { return working() || process.ended(); }, 30s, 100us));
            // Whether the job already held its file before the delay.
            const bool startedJob = working();
            // A random delay from 0 up to the measured window, inclusive.
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % (window.count() + 1)));
            const bool stillWorking = working();
            process.signal(SIGKILL);
            process.wait();
            const std::string now = readFileBytes(doc);
            if (now == kind.before) {
                ++asItWas;
                // A kill counts as mid-job only when the process held its work file both before
                // and after the delay and the file was left as it was.
                if (startedJob && stillWorking) ++killedMidJob;
            } else {
                // Any change to the file must be the complete result.
                ASSERT_TRUE(isDone(now)) << "run " << i;
                ++done;
            }
            // Nothing beside the file and nothing in the work folder, but for a kill in the instant
            // the complete result had a name of its own: that file, named after the killed
            // process, is removed by the next job.
            const std::string stale = "svk" + std::to_string(process.pid()) + "-";
            for (const std::string& name : listFiles(dir_.path())) {
                if (name == "doc") continue;
                // rfind at position 0 finds the prefix only at the start of the name, so this
                // tests that the name starts with it.
                ASSERT_EQ(name.rfind(stale, 0), 0u) << "run " << i << ": " << name;
                ++staleLeft;
            }
            // The work folder must be empty after every kill.
            ASSERT_EQ(listFiles(workFolder()), std::vector<std::string>{}) << "run " << i;
        }
        test::writeBytes(doc, kind.before);
        // A last complete run, which removes what killed runs left under their own names, so only
        // doc remains.
        ASSERT_EQ(runCli(withPassword({kind.command, doc, "--quiet"}), options_).exitCode, 0);
        EXPECT_EQ(listFiles(dir_.path()), std::vector<std::string>{"doc"});
        // The counts are printed to show where the kills fell.
        std::printf("%s killed: %d left the file as it was, %d complete, %d were killed mid-job, %d named results "
                    "left for the next job\n",
                    kind.command, asItWas, done, killedMidJob, staleLeft);
        EXPECT_GE(killedMidJob, 5) << "the kills did not land inside the jobs";
    }
}

}  // namespace
}  // namespace svk
