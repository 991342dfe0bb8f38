// encrypt-file and decrypt-file as scripts and users run them, including interruptions.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <set>
#include <thread>

#include "cipher/encrypted_text.h"
#include "jobs/block_workers.h"
#include "platform/core/folders.h"
#include "tests/jobs/cli_process.h"
#include "tests/jobs/job_harness.h"
#include "tests/support/test_paths.h"
#include "tests/support/waiting.h"

namespace svk {
namespace {

using namespace std::chrono_literals;
using test::CliOptions;
using test::readFileBytes;
using test::runCli;

class CliFile : public ::testing::Test {
protected:
    void SetUp() override { test::writeBytes(passwordFile(), "file password\n"); }

    std::string passwordFile() const { return secrets_.file("password"); }
    std::string workFolder() const { return workFolderIn(options_.applicationData); }
    std::vector<std::string> withPassword(std::vector<std::string> args) const {
        args.insert(args.end(), {"--password-file", passwordFile()});
        return args;
    }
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
        auto files = listFiles(dir_.path());
        EXPECT_EQ(std::set<std::string>(files.begin(), files.end()), names);
        EXPECT_TRUE(test::tempFilesIn(workFolder()).empty());
    }

    test::TempDir dir_;
    test::TempDir secrets_;
    CliOptions options_{secrets_.file("xdg"), std::nullopt, false, {}};
};

TEST_F(CliFile, DecryptsWhatItEncryptedInPlaceAndToAnotherFile) {
    const std::size_t sizes[] = {1, 31, 32, 33, 100, 4095, 4097, kChunkBytes - 1, kChunkBytes + 33};
    int round = 0;
    for (std::size_t size : sizes) {
        const int passes = 1 + round++ % 3;
        SCOPED_TRACE("size " + std::to_string(size) + ", passes " + std::to_string(passes));
        const std::string plain = test::randomBytes(size, static_cast<unsigned>(size));
        const std::string doc = dir_.file("doc");
        test::writeBytes(doc, plain);
        ASSERT_EQ(::chmod(doc.c_str(), 0604), 0);

        auto enc = encrypt({doc, "--passes", std::to_string(passes)});
        ASSERT_EQ(enc.exitCode, 0) << enc.err;
        EXPECT_EQ(enc.err, "Encryption is completed.\n");
        const std::string encrypted = readFileBytes(doc);
        auto header = ParseEncryptedHeader(encrypted.substr(0, 256));
        ASSERT_TRUE(header);
        EXPECT_EQ(header->passes, passes);
        struct stat st {};
        ASSERT_EQ(::stat(doc.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0604u);

        auto toOther = decrypt({doc, dir_.file("copy"), "--quiet"});
        ASSERT_EQ(toOther.exitCode, 0) << toOther.err;
        EXPECT_EQ(toOther.err, "");
        EXPECT_TRUE(readFileBytes(dir_.file("copy")) == plain);
        EXPECT_TRUE(readFileBytes(doc) == encrypted);

        auto inPlace = decrypt({doc});
        ASSERT_EQ(inPlace.exitCode, 0) << inPlace.err;
        EXPECT_EQ(inPlace.err, "Decryption is completed.\n");
        EXPECT_TRUE(readFileBytes(doc) == plain);
        ASSERT_EQ(::stat(doc.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0604u);

        auto toFile = encrypt({doc, dir_.file("doc.enc"), "--no-check", "--quiet"});
        ASSERT_EQ(toFile.exitCode, 0) << toFile.err;
        auto back = decrypt({dir_.file("doc.enc"), dir_.file("copy")});
        ASSERT_EQ(back.exitCode, 0) << back.err;
        EXPECT_TRUE(readFileBytes(dir_.file("copy")) == plain);
        expectOnly({"doc", "doc.enc", "copy"});
    }
}

TEST_F(CliFile, ExitCodesAndMessages) {
    const std::string doc = dir_.file("doc");
    const std::string empty = dir_.file("empty");
    const std::string missing = dir_.file("missing");
    test::writeBytes(doc, "plain text, not encrypted, long enough to have no header in it at all");
    test::writeBytes(empty, "");
    ASSERT_EQ(encrypt({empty, dir_.file("empty.enc"), "--quiet"}).exitCode, 0);
    ASSERT_EQ(encrypt({doc, dir_.file("doc.enc"), "--quiet"}).exitCode, 0);
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string err;
    };
    const Case cases[] = {
        {{"encrypt-file", missing}, 2, "Could not open file \"" + missing + "\", open error 2\n"},
        {{"decrypt-file", missing}, 2, "Could not open file \"" + missing + "\", open error 2\n"},
        {{"decrypt-file", doc}, 3, "File couldn't be decrypted as it wasn't encrypted.\n"},
        {{"decrypt-file", empty}, 3, "File couldn't be decrypted as it wasn't encrypted.\n"},
        {{"decrypt-file", dir_.file("empty.enc"), dir_.file("out")}, 3, "File is not encrypted, couldn't decrypt file!\n"},
        {{"encrypt-file", doc, dir_.path()}, 2, "Could not open file \"" + dir_.path() + "\", open error 21\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        auto r = runCli(withPassword(c.args), options_);
        EXPECT_EQ(r.exitCode, c.code);
        EXPECT_EQ(r.err, c.err);
    }
    test::writeBytes(passwordFile(), "not the password\n");
    auto wrong = decrypt({dir_.file("doc.enc"), dir_.file("out")});
    EXPECT_EQ(wrong.exitCode, 4);
    EXPECT_EQ(wrong.err, "Wrong password. Please try again.\n");
    for (const std::vector<std::string>& usage :
         {std::vector<std::string>{"encrypt-file"}, {"encrypt-file", "a", "b", "c"}, {"decrypt-file", "--passes", "2", doc}}) {
        EXPECT_EQ(runCli(withPassword(usage), options_).exitCode, 1);
    }
    expectOnly({"doc", "empty", "empty.enc", "doc.enc"});
}

TEST_F(CliFile, AFullDiskEndsTheJobAndLeavesTheSourceWhole) {
    const std::string plain = test::randomBytes(3 * kChunkBytes, 21);
    const std::string doc = dir_.file("doc");
    for (bool inPlace : {true, false}) {
        test::writeBytes(doc, plain);
        CliOptions limited = options_;
        limited.fileSizeLimit = kChunkBytes;
        std::vector<std::string> args{"encrypt-file", doc};
        if (!inPlace) args.push_back(dir_.file("target"));
        auto r = runCli(withPassword(args), limited);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(", write error 27.\nNothing was changed.\n"), std::string::npos) << r.err;
        EXPECT_TRUE(readFileBytes(doc) == plain);
        expectOnly({"doc"});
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
        test::CliProcess process(withPassword(args), slow);
        // The job runs once its temporary file exists.
        bool running = false;
        for (int i = 0; i < 5000 && !running; ++i) {
            running = !test::tempFilesIn(workFolder()).empty();
            if (!running) std::this_thread::sleep_for(1ms);
        }
        ASSERT_TRUE(running);
        process.signal(SIGINT);
        auto r = process.wait();
        EXPECT_EQ(r.exitCode, 5) << r.err;
        EXPECT_EQ(r.err, "Cancelled; the files are as they were.\n");
        EXPECT_TRUE(readFileBytes(doc) == plain);
        if (inPlace) {
            expectOnly({"doc"});
        } else {
            EXPECT_EQ(readFileBytes(dir_.file("target")), "old target");
            expectOnly({"doc", "target"});
        }
        std::remove(dir_.file("target").c_str());
    }
}

TEST_F(CliFile, ProgressLineOnATerminal) {
    const std::string doc = dir_.file("doc");
    test::writeBytes(doc, test::randomBytes(100000, 23));
    CliOptions terminal = options_;
    terminal.stderrOnTerminal = true;
    auto r = runCli(withPassword({"encrypt-file", doc, "--passes", "2"}), terminal);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("\rEncrypting  pass 1/2"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\rEncrypting  pass 2/2"), std::string::npos);
    EXPECT_NE(r.err.find("\rEncrypting  finishing   [##############################] 100%"), std::string::npos);
    // The line is cleared before the completion message.
    EXPECT_NE(r.err.find("\r\033[KEncryption is completed."), std::string::npos);
    auto quiet = runCli(withPassword({"decrypt-file", doc, "--quiet"}), terminal);
    ASSERT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.err, "");
}

// A run killed at any moment of its job leaves the file either as it was or completely encrypted.
// The job's window is where its temporary file exists in the work folder (the desktop program
// removes what a killed run leaves there at its exit); each kill falls at a random moment of it.
TEST_F(CliFile, KilledAtRandomMomentsOfItsJobTheFileIsOriginalOrCompletelyEncrypted) {
    const std::string plain = test::randomBytes(2 * 1024 * 1024 + 13, 24);
    const std::string doc = dir_.file("doc");
    test::TempDir other;
    auto temporaryFileExists = [&] { return !test::tempFilesIn(workFolder()).empty(); };
    // How long the job of a whole run keeps its temporary file here (a run whose job passed while
    // this thread waited for its turn is measured again).
    std::chrono::microseconds window{};
    for (int attempt = 0; attempt < 5 && window.count() == 0; ++attempt) {
        test::writeBytes(doc, plain);
        test::CliProcess process(withPassword({"encrypt-file", doc, "--quiet"}), options_);
        ASSERT_TRUE(test::eventually([&] { return temporaryFileExists() || process.ended(); }, 30s, 100us));
        if (temporaryFileExists()) {
            const auto opened = std::chrono::steady_clock::now();
            ASSERT_TRUE(test::eventually([&] { return !temporaryFileExists(); }, 30s, 100us));
            window = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - opened);
        }
        ASSERT_EQ(process.wait().exitCode, 0);
    }
    ASSERT_GT(window.count(), 0) << "no job was seen at work";

    // Thirty runs, and more while fewer than five kills landed inside a job (on a busy machine a
    // job may pass while this thread waits for its turn).
    std::mt19937 rng(25);
    int original = 0, encrypted = 0, killedMidJob = 0;
    for (int i = 0; i < 30 || (killedMidJob < 5 && i < 200); ++i) {
        test::writeBytes(doc, plain);
        test::CliProcess process(withPassword({"encrypt-file", doc, "--quiet"}), options_);
        ASSERT_TRUE(test::eventually([&] { return temporaryFileExists() || process.ended(); }, 30s, 100us));
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % (window.count() + 1)));
        process.signal(SIGKILL);
        const test::CliResult result = process.wait();
        const std::string now = readFileBytes(doc);
        if (now == plain) {
            ++original;
        } else {
            auto back = runCli(withPassword({"decrypt-file", doc, other.file("check"), "--quiet"}), options_);
            ASSERT_EQ(back.exitCode, 0) << "run " << i << ": " << back.err;
            ASSERT_TRUE(readFileBytes(other.file("check")) == plain) << "run " << i;
            ++encrypted;
        }
        // Nothing beside the file; a temporary file only in the work folder, only from a run killed
        // before the job replaced the file.
        ASSERT_EQ(listFiles(dir_.path()), std::vector<std::string>{"doc"}) << "run " << i;
        const std::vector<std::string> left = test::tempFilesIn(workFolder());
        if (!left.empty()) {
            ASSERT_EQ(result.signal, SIGKILL) << "run " << i;
            EXPECT_TRUE(now == plain) << "run " << i;
            ++killedMidJob;
            for (const std::string& name : left) std::remove((workFolder() + "/" + name).c_str());
        }
    }
    std::printf("killed runs: %d left the original, %d the complete encryption, %d were killed mid-job\n", original,
                encrypted, killedMidJob);
    EXPECT_GE(killedMidJob, 5) << "the kills did not land inside the jobs";
}

}  // namespace
}  // namespace svk
