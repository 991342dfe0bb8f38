// The checks before a job: the source opened exclusively, the target tested, the size limit.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "jobs/file_job.h"
#include "tests/jobs/job_harness.h"
#include "tests/support/test_paths.h"

namespace svk {
namespace {

class Precheck : public ::testing::Test {
protected:
    bool precheck(const std::string& source, const std::string& target) {
        job_.sourcePath = source;
        job_.targetPath = target;
        return job_.PrecheckFileJob();
    }
    void expectError(const std::string& text) {
        auto messages = seam_.messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].caption, "Error");
        EXPECT_EQ(messages[0].groupTitle, "");
        EXPECT_EQ(messages[0].text, text);
        EXPECT_EQ(messages[0].icon, 201);
        EXPECT_FALSE(job_.sourceFile.isOpen());
    }

    test::TempDir dir_;
    test::RecordingSeam seam_;
    FileJob job_;
};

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
        seam_.clear();
        EXPECT_FALSE(precheck(c.source, c.target));
        expectError(c.text);
    }
    EXPECT_EQ(test::readFileBytes(source), "data");
}

TEST_F(Precheck, ASourceLockedByAnotherJobIsRefused) {
    const std::string source = dir_.file("source");
    test::writeBytes(source, "data");
    int other = ::open(source.c_str(), O_RDONLY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    for (const std::string& target : {source, dir_.file("t")}) {
        seam_.clear();
        EXPECT_FALSE(precheck(source, target));
        expectError("Could not open file \"" + source + "\", open error " + std::to_string(EWOULDBLOCK));
    }
    ::close(other);
    EXPECT_TRUE(precheck(source, source));
    // ... and while this job holds it, nobody else gets it.
    FileJob second;
    second.sourcePath = second.targetPath = source;
    seam_.clear();
    EXPECT_FALSE(second.PrecheckFileJob());
    EXPECT_EQ(seam_.messages().size(), 1u);
}

TEST_F(Precheck, AnExistingTargetIsTestedButLeftAsItIs) {
    const std::string source = dir_.file("source");
    const std::string target = dir_.file("target");
    test::writeBytes(source, "data");
    test::writeBytes(target, "keep me until the result is complete");
    EXPECT_TRUE(precheck(source, target));
    EXPECT_EQ(test::readFileBytes(target), "keep me until the result is complete");
    EXPECT_TRUE(seam_.messages().empty());
    // A target that did not exist is not left behind by the test either.
    job_.sourceFile.close();
    const std::string fresh = dir_.file("fresh");
    EXPECT_TRUE(precheck(source, fresh));
    EXPECT_FALSE(fileExists(fresh));
}

TEST_F(Precheck, SizeLimitIsTwoBillionBytes) {
    // Sparse files: no disk space is used.
    const std::string atLimit = dir_.file("at-limit");
    const std::string over = dir_.file("over");
    test::writeBytes(atLimit, "");
    test::writeBytes(over, "");
    ASSERT_EQ(::truncate(atLimit.c_str(), 2'000'000'000), 0);
    ASSERT_EQ(::truncate(over.c_str(), 2'000'000'001), 0);
    EXPECT_TRUE(precheck(atLimit, dir_.file("t")));
    job_.sourceFile.close();
    EXPECT_TRUE(seam_.messages().empty());
    EXPECT_FALSE(precheck(over, over));
    expectError("Size of file \"" + over + "\" too large ( > 2Gb). Encryption/decryption is impossible.");
}

TEST_F(Precheck, ReadFileHeaderStopsAtTheFirstZeroByteAndAfter256Bytes) {
    const std::string source = dir_.file("source");
    struct Case {
        std::string content, header;
    };
    const Case cases[] = {
        {"", ""},
        {std::string("\0abc", 4), ""},
        {std::string("head\0tail", 9), "head"},
        {std::string(300, 'x'), std::string(256, 'x')},
    };
    for (const Case& c : cases) {
        test::writeBytes(source, c.content);
        ASSERT_TRUE(precheck(source, source));
        EXPECT_EQ(job_.ReadFileHeader(), c.header);
        job_.sourceFile.close();
    }
}

}  // namespace
}  // namespace svk
