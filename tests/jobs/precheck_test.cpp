// The checks before a job: the source opened exclusively, the target tested, the size limit.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "jobs/job_messages.h"
#include "jobs/file_job.h"
#include "tests/jobs/job_harness.h"
#include "tests/support/test_paths.h"

namespace svk {
namespace {

// Each test gets a temporary folder, a seam that records every message reported, and job_, which
// holds the accepted job and, through it, the opened source.
class Precheck : public ::testing::Test {
protected:
    // As a front end does it: a refusal is reported with the check's text.
    bool precheck(const std::string& source, const std::string& target) {
        // Reset first so the previous job's source and its exclusive lock are released; otherwise
        // a second check of the same source would be refused with EWOULDBLOCK.
        job_.reset();
        FileCheck check;
        job_ = PrecheckFileJob(source, target, check);
        // The status and cause in check become the message text, which the seam records as one
        // message.
        if (!job_) reportError(fileCheckText(check));
        return job_.has_value();
    }
    // Passes only if exactly one message was reported, with these fixed fields, and no job was
    // kept.
    void expectError(const std::string& text) {
        auto messages = seam_.messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].caption, "Error");
        EXPECT_EQ(messages[0].groupTitle, "");
        EXPECT_EQ(messages[0].text, text);
        EXPECT_EQ(messages[0].icon, 201);
        EXPECT_FALSE(job_.has_value());
    }

    test::TempDir dir_;
    test::RecordingSeam seam_;
    std::optional<FileJob> job_;
};

// The text names the first path that failed, and the source is opened before the target. So a
// missing source is reported even when the target is the same missing path, and a folder as either
// side gives EISDIR.
TEST_F(Precheck, OpenFailuresShowTheCauseNumber) {
    const std::string source = dir_.file("source");
    test::writeBytes(source, "data");
    struct Case {
        std::string source, target;
        std::string text;
    };
    const std::string missing = dir_.file("missing");
    const std::string folder = dir_.path();
    const std::string inMissingFolder = dir_.file("no/such/file");
    const Case cases[] = {
        {missing, dir_.file("t"), "Could not open file \"" + missing + "\", open error " + std::to_string(ENOENT)},
        {missing, missing, "Could not open file \"" + missing + "\", open error " + std::to_string(ENOENT)},
        {folder, dir_.file("t"), "Could not open file \"" + folder + "\", open error " + std::to_string(EISDIR)},
        {source, folder, "Could not open file \"" + folder + "\", open error " + std::to_string(EISDIR)},
        {source, inMissingFolder, "Could not open file \"" + inMissingFolder + "\", open error " + std::to_string(ENOENT)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source + " -> " + c.target);
        // Cleared for each case because expectError requires exactly one message.
        seam_.clear();
        EXPECT_FALSE(precheck(c.source, c.target));
        expectError(c.text);
    }
    // Refusals on the target side leave the existing source unchanged.
    EXPECT_EQ(test::readFileBytes(source), "data");
}

TEST_F(Precheck, ASourceLockedByAnotherJobIsRefused) {
    const std::string source = dir_.file("source");
    test::writeBytes(source, "data");
    // A separate open description holding LOCK_EX stands in for another job. The check does not
    // wait for the lock but fails with EWOULDBLOCK.
    int other = ::open(source.c_str(), O_RDONLY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    // Both an in-place job and one with a separate target are refused, so the lock is checked
    // whatever the target is.
    for (const std::string& target : {source, dir_.file("t")}) {
        seam_.clear();
        EXPECT_FALSE(precheck(source, target));
        expectError("Could not open file \"" + source + "\", open error " + std::to_string(EWOULDBLOCK));
    }
    ::close(other);
    // A flock lock goes with the last descriptor of its open description, so after the close the
    // source can be locked again.
    EXPECT_TRUE(precheck(source, source));
    // ... and while this job holds it, nobody else gets it.
    FileCheck second;
    // Calling PrecheckFileJob directly skips the reset in precheck, so job_ keeps its lock while
    // this second check runs.
    EXPECT_FALSE(PrecheckFileJob(source, source, second));
    EXPECT_EQ(second.status, FileCheckStatus::SourceNotOpened);
    EXPECT_EQ(second.cause, EWOULDBLOCK);
}

TEST_F(Precheck, AnExistingTargetIsTestedButLeftAsItIs) {
    const std::string source = dir_.file("source");
    const std::string target = dir_.file("target");
    test::writeBytes(source, "data");
    test::writeBytes(target, "keep me until the result is complete");
    EXPECT_TRUE(precheck(source, target));
    // The target was only tested; its content stays until a result replaces it.
    EXPECT_EQ(test::readFileBytes(target), "keep me until the result is complete");
    EXPECT_TRUE(seam_.messages().empty());
    // A target that did not exist is not left behind by the test either.
    job_.reset();
    const std::string fresh = dir_.file("fresh");
    EXPECT_TRUE(precheck(source, fresh));
    // Testing a target that does not exist leaves no empty file behind.
    EXPECT_FALSE(fileExists(fresh));
}

TEST_F(Precheck, SizeLimitIsTwoBillionBytes) {
    // Sparse files: no disk space is used.
    const std::string atLimit = dir_.file("at-limit");
    const std::string over = dir_.file("over");
    test::writeBytes(atLimit, "");
    test::writeBytes(over, "");
    // truncate makes sparse files: exactly 2,000,000,000 bytes is accepted and one byte more is
    // refused, so the limit is inclusive.
    ASSERT_EQ(::truncate(atLimit.c_str(), 2'000'000'000), 0);
    ASSERT_EQ(::truncate(over.c_str(), 2'000'000'001), 0);
    EXPECT_TRUE(precheck(atLimit, dir_.file("t")));
    // Releases the at-limit source before the next check.
    job_.reset();
    EXPECT_TRUE(seam_.messages().empty());
    // The over-limit source is refused even with itself as the target.
    EXPECT_FALSE(precheck(over, over));
    expectError("Size of file \"" + over + "\" too large ( > 2Gb). Encryption/decryption is impossible.");
}

TEST_F(Precheck, ReadFileHeaderStopsAtTheFirstZeroByteAndAfter256Bytes) {
    const std::string source = dir_.file("source");
    struct Case {
        std::string content, header;
    };
    // Cases: empty content gives an empty header; a zero first byte gives an empty header;
    // "head\0tail" gives "head"; 300 x's give the first 256.
    const Case cases[] = {
        {"", ""},
        {std::string("\0abc", 4), ""},
        {std::string("head\0tail", 9), "head"},
        {std::string(300, 'x'), std::string(256, 'x')},
    };
    for (const Case& c : cases) {
        test::writeBytes(source, c.content);
        // The job must exist for ReadFileHeader. It is reset after each case so the next write and
        // lock of the same file succeed.
        ASSERT_TRUE(precheck(source, source));
        EXPECT_EQ(job_->ReadFileHeader(), c.header);
        job_.reset();
    }
}

// Hostile targets: what is not a regular file is never replaced by a job's result, and a link
// that someone else planted in a shared folder is not followed.
// Only the pre-check runs here, so a device is safe to name.
TEST_F(Precheck, ATargetThatIsNotARegularFileIsRefused) {
    const std::string source = dir_.file("source");
    test::writeBytes(source, "data");
    const std::string fifo = dir_.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string linkToFifo = dir_.file("link-to-fifo");
    const std::string linkToDevice = dir_.file("link-to-device");
    ASSERT_EQ(::symlink(fifo.c_str(), linkToFifo.c_str()), 0);
    ASSERT_EQ(::symlink("/dev/null", linkToDevice.c_str()), 0);
    struct Case {
        std::string target;
        int cause;  // 0: any cause
    };
    // A link to a fifo or device is followed and then refused like its target, with EINVAL.
    // /dev/stdout may be a terminal, pipe or file here, so only the start of its message is
    // checked.
    const Case cases[] = {
        {fifo, EINVAL},
        {linkToFifo, EINVAL},
        {"/dev/null", EINVAL},
        {linkToDevice, EINVAL},
        {"/dev/stdout", 0},  // a terminal, a pipe or a file: never replaced
        {dir_.path() + "/", EISDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        seam_.clear();
        EXPECT_FALSE(precheck(source, c.target));  // and does not hang on the pipe
        if (c.cause != 0) {
            expectError("Could not open file \"" + c.target + "\", open error " + std::to_string(c.cause));
        } else {
            ASSERT_EQ(seam_.messages().size(), 1u);
            // rfind with position 0 equals 0 only when the text starts with this prefix.
            EXPECT_EQ(seam_.messages()[0].text.rfind("Could not open file \"" + c.target + "\", open error ", 0), 0u);
        }
    }
    // After the refusals the fifo and the device are still what they were, not replaced by regular
    // files.
    struct stat st {};
    ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    // In place on such a file: the source is refused the same way.
    seam_.clear();
    EXPECT_FALSE(precheck(fifo, fifo));
    expectError("Could not open file \"" + fifo + "\", open error " + std::to_string(EINVAL));
}

TEST_F(Precheck, ALinkOfAnotherUserInASharedFolderIsNotFollowed) {
    // Giving a link to another uid with lchown needs root, so without it the test is skipped.
    if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
    const std::string shared = dir_.file("shared");
    ASSERT_EQ(::mkdir(shared.c_str(), 0777), 0);
    // 01777 makes a world-writable folder with the sticky bit, like a shared temporary folder.
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const std::string source = dir_.file("source");
    const std::string victim = dir_.file("victim");
    test::writeBytes(source, "data");
    test::writeBytes(victim, "the victim's file");
    const std::string planted = shared + "/planted";
    ASSERT_EQ(::symlink(victim.c_str(), planted.c_str()), 0);
    constexpr uid_t kOtherUser = 54321;
    // The link now belongs to neither the folder's owner nor the running user (both root), so
    // following it is refused with EACCES.
    ASSERT_EQ(::lchown(planted.c_str(), kOtherUser, kOtherUser), 0);
    EXPECT_FALSE(precheck(source, planted));
    expectError("Could not open file \"" + planted + "\", open error " + std::to_string(EACCES));
    // The same link of the folder's owner, or of the user, is followed.
    ASSERT_EQ(::chown(shared.c_str(), kOtherUser, kOtherUser), 0);
    seam_.clear();
    EXPECT_TRUE(precheck(source, planted));
    job_.reset();
    ASSERT_EQ(::chown(shared.c_str(), 0, 0), 0);
    // Root now owns both the folder and the link, so the link belongs to the running user and is
    // followed.
    ASSERT_EQ(::lchown(planted.c_str(), 0, 0), 0);
    EXPECT_TRUE(precheck(source, planted));
    // None of these checks wrote to the file the link points to.
    EXPECT_EQ(test::readFileBytes(victim), "the victim's file");
}

}  // namespace
}  // namespace svk
