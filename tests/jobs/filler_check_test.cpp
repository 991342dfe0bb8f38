// A wrong password never replaces a file: what we write ends in zero filler that decryption checks
// before anything is placed; files from elsewhere with other filler, or none, are decrypted only
// when the user says so.
#include <gtest/gtest.h>

#include "cipher/encrypted_text.h"
#include "cipher/rijndael.h"
#include "jobs/prepare_decryption.h"
#include "platform/core/folders.h"
#include "tests/jobs/job_harness.h"
#include "tests/support/foreign_file.h"
#include "tests/support/open_files.h"
#include "tests/support/test_paths.h"

namespace svk {
namespace {

using test::readFileBytes;

class FillerCheck : public ::testing::Test {
protected:
    std::string appData() const { return dir_.file("appdata"); }
    void expectNoTemporaryFiles() {
        EXPECT_TRUE(test::tempFilesIn(dir_.path()).empty());
        EXPECT_TRUE(test::tempFilesIn(workFolderIn(appData())).empty());
    }
    std::string foreignFile(const std::string& plain, const std::string& filler, int passes, bool check) {
        return test::foreignEncryptedFile(plain, filler, passes, check);
    }

    test::TempDir dir_;
    test::RecordingSeam seam_;
};

// Files we write, every size around the block edges, in place and to another (existing) file: a
// wrong password leaves every file as it was and says nothing itself (the front ends map the
// outcome); the right one gives the file back.
TEST_F(FillerCheck, WrongPasswordLeavesEveryFileAsItWas) {
    const std::size_t sizes[] = {0, 1, 7, 8, 24, 25, 31, 32, 33, 39, 40, 63, 64, 65, 4095, 4096, 4097};
    for (std::size_t size : sizes) {
        for (int passes : {1, 2}) {
            for (bool inPlace : {false, true}) {
                SCOPED_TRACE(std::to_string(size) + " bytes, " + std::to_string(passes) + " passes, " +
                             (inPlace ? "in place" : "to another file"));
                const std::string plain = test::randomBytes(size, static_cast<unsigned>(size + passes));
                const std::string encrypted = dir_.file("doc.enc");
                const std::string target = inPlace ? encrypted : dir_.file("doc.out");
                test::writeBytes(encrypted, plain);
                test::RecordingObserver encObserver;
                ASSERT_EQ(test::encryptFile(encrypted, encrypted, "right", passes, false, appData(), encObserver).outcome,
                          JobOutcome::Completed);
                const std::string sealed = readFileBytes(encrypted);
                if (!inPlace) test::writeBytes(target, "the target's own content");

                for (const char* wrong : {"wrong", "Right", "right "}) {
                    seam_.clear();
                    test::RecordingObserver observer;
                    const auto run = test::decryptFile(encrypted, target, wrong, appData(), observer);
                    EXPECT_EQ(run.outcome, JobOutcome::FillerMismatch) << wrong;
                    EXPECT_TRUE(seam_.messages().empty());
                    EXPECT_EQ(observer.count(test::ObservedCall::Ended), 1);
                    EXPECT_TRUE(readFileBytes(encrypted) == sealed);
                    if (!inPlace) {
                        EXPECT_EQ(readFileBytes(target), "the target's own content");
                    }
                    expectNoTemporaryFiles();
                }

                seam_.clear();
                test::RecordingObserver observer;
                ASSERT_EQ(test::decryptFile(encrypted, target, "right", appData(), observer).outcome,
                          JobOutcome::Completed);
                EXPECT_EQ(seam_.texts(), std::vector<std::string>{"Decryption is completed."});
                EXPECT_TRUE(readFileBytes(target) == plain);
                expectNoTemporaryFiles();
            }
        }
    }
}

// Files of other writers: their filler may hold anything, or be missing, or be too short to tell
// a wrong password (fewer than 8 bytes). What nothing checks is decrypted only when the user says
// so, and then never over a file: into a new file beside the source.
TEST_F(FillerCheck, FilesFromElsewhereAreDecryptedOnlyWhenTheUserSaysSo) {
    struct Case {
        const char* name;
        std::size_t plainSize;
        std::string filler;
        bool check;          // a check value in the header
        bool inPlace;
        JobOutcome asIs;     // without the user's go-ahead
        DecryptionSetup setupAsIs;
    } cases[] = {
        {"zero filler, 1 byte, in place", 31, std::string(1, '\0'), false, true, JobOutcome::NotEncrypted,
         DecryptionSetup::Declined},
        {"odd filler, 1 byte, to another file", 31, "\x5A", false, false, JobOutcome::Completed, DecryptionSetup::Ready},
        {"zero filler, 7 bytes", 25, std::string(7, '\0'), false, false, JobOutcome::Completed, DecryptionSetup::Ready},
        {"zero filler, 8 bytes, in place", 24, std::string(8, '\0'), false, true, JobOutcome::Completed,
         DecryptionSetup::Ready},
        {"blanks as filler", 20, std::string(12, ' '), false, false, JobOutcome::FillerMismatch, DecryptionSetup::Ready},
        {"0xAA as filler", 33, std::string(31, '\xAA'), false, true, JobOutcome::FillerMismatch, DecryptionSetup::Ready},
        {"one odd filler byte", 1, std::string(30, '\0') + "\x01", false, false, JobOutcome::FillerMismatch,
         DecryptionSetup::Ready},
        {"odd filler, check value", 33, std::string(31, '\xAA'), true, true, JobOutcome::Completed, DecryptionSetup::Ready},
        {"no filler, to another file", 64, "", false, false, JobOutcome::Completed, DecryptionSetup::Ready},
        {"no filler, in place", 64, "", false, true, JobOutcome::NotEncrypted, DecryptionSetup::Declined},
        {"no filler, check value, in place", 64, "", true, true, JobOutcome::Completed, DecryptionSetup::Ready},
    };
    for (const Case& c : cases) {
        for (bool anyway : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (anyway ? ", anyway" : ""));
            seam_.clear();
            const std::string plain = test::randomBytes(c.plainSize, 99);
            const std::string sealed = foreignFile(plain, c.filler, 2, c.check);
            const std::string source = dir_.file("foreign");
            const std::string target = c.inPlace ? source : dir_.file("foreign.out");
            const std::string beside = source + ".decrypted";
            std::remove(dir_.file("foreign.out").c_str());
            std::remove(beside.c_str());
            test::writeBytes(source, sealed);
            test::RecordingObserver observer;
            const auto run = anyway ? test::decryptFileAnyway(source, target, "right", appData(), observer)
                                    : test::decryptFile(source, target, "right", appData(), observer);
            // What nothing checked goes beside the source instead of over it.
            const bool besides = c.inPlace && !c.check && (anyway || c.filler.size() < 8);
            if (anyway || c.asIs == JobOutcome::Completed) {
                ASSERT_EQ(run.outcome, JobOutcome::Completed);
                if (besides) {
                    EXPECT_TRUE(readFileBytes(beside) == plain);
                    EXPECT_TRUE(readFileBytes(source) == sealed);
                } else {
                    EXPECT_TRUE(readFileBytes(target) == plain);
                    EXPECT_FALSE(fileExists(beside));
                }
            } else {
                EXPECT_EQ(run.outcome, c.asIs);
                EXPECT_EQ(run.setup, c.setupAsIs);
                EXPECT_TRUE(seam_.messages().empty()) << "the front end says why";
                EXPECT_TRUE(readFileBytes(source) == sealed);
                if (!c.inPlace) {
                    EXPECT_FALSE(fileExists(target));
                }
                EXPECT_FALSE(fileExists(beside));
            }
            expectNoTemporaryFiles();
        }
    }
}

// The question about an unchecked file in place comes before the password, and only then; it names
// the new file the result goes to, and Yes points the job there.
TEST_F(FillerCheck, UncheckedInPlaceIsAskedBeforeThePassword) {
    const std::string source = dir_.file("foreign");
    test::writeBytes(source, foreignFile(std::string(32, 'x'), "", 1, false));
    for (bool yes : {false, true}) {
        std::vector<std::string> order;
        std::optional<FileJob> checkedJob = test::prechecked(source, dir_.path() + "/./foreign");
        ASSERT_TRUE(checkedJob);
        FileJob& job = *checkedJob;
        EXPECT_TRUE(job.replacesSource());
        CCipher cipher;
        DecryptionAnswers answers;
        answers.decryptUncheckedBeside = [&](const std::string& newPath) {
            order.push_back("question");
            EXPECT_EQ(newPath, source + ".decrypted");
            return yes;
        };
        answers.password = [&](const EncryptedHeader&) {
            order.push_back("password");
            return std::optional<std::string>("right");
        };
        const DecryptionSetup setup = prepareDecryption(job, cipher, answers);
        EXPECT_EQ(setup, yes ? DecryptionSetup::Ready : DecryptionSetup::Declined);
        const std::vector<std::string> expected =
            yes ? std::vector<std::string>{"question", "password"} : std::vector<std::string>{"question"};
        EXPECT_EQ(order, expected);
        EXPECT_FALSE(job.checkFiller) << "nothing to check";
        EXPECT_EQ(job.replacesExistingFile(), !yes);
        if (yes) {
            EXPECT_EQ(job.targetPath(), source + ".decrypted");
        }
        checkedJob.reset();  // whatever the answer, letting the job go lets the source go
        EXPECT_TRUE(test::fileUnlocked(source));
    }
}

}  // namespace
}  // namespace svk
