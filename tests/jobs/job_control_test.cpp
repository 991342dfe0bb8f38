// Cancel, pause and resume from another thread, failures in the middle of a job, odd bodies;
// what both formats offer alike runs once for each.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <thread>

#include "cipher/encrypted_text.h"
#include "cipher/modern_header.h"
#include "cipher/modern_status.h"
#include "jobs/block_workers.h"
#include "jobs/decryption_thread.h"
#include "jobs/encryption_thread.h"
#include "platform/core/folders.h"
#include "tests/jobs/job_harness.h"
#include "tests/support/test_paths.h"
#include "tests/support/waiting.h"

namespace svk {
namespace {

using namespace std::chrono_literals;
using test::ObservedCall;
using test::readFileBytes;

using test::eventually;

// Each test gets its own temporary folder. seam_ collects the messages and texts the code under
// test reports; tests read it through messages() and texts() and reset it with clear().
class JobControl : public ::testing::Test {
protected:
    // The application-data folder handed to every job lies inside the test's temporary folder, so
    // the work folder that workFolderIn derives from it is checked and removed along with it.
    std::string appData() const { return dir_.file("appdata"); }
    // Called after a run has returned. It checks that the observer saw exactly one Ended call with
    // nothing after it, and that no ".tmp" file is left beside the files or in the work folder.
    void expectCleanEnd(const test::RecordingObserver& observer) {
        EXPECT_EQ(observer.count(ObservedCall::Ended), 1);
        EXPECT_EQ(observer.calls().back().kind, ObservedCall::Ended);
        EXPECT_TRUE(test::tempFilesIn(dir_.path()).empty());
        EXPECT_TRUE(test::tempFilesIn(workFolderIn(appData())).empty());
    }
    // An encrypted copy of `plain` in `path`.
    void encryptInto(const std::string& plain, const std::string& path, int passes) {
        // Encrypts in place (source and target are the same path) with the check flag on, so
        // `path` ends up holding the encrypted bytes.
        test::writeBytes(path, plain);
        test::RecordingObserver observer;
        ASSERT_EQ(test::encryptFile(path, path, "pw", passes, true, appData(), observer).outcome,
                  JobOutcome::Completed);
        // Clears the messages of this setup run, so the test's own checks of the seam see only
        // what the job under test reports.
        seam_.clear();
    }

    test::TempDir dir_;
    test::RecordingSeam seam_;
};

// What differs between the two formats for the controls both offer: how a job is run, how many
// phases it has, the size that gives it several chunks.
struct JobFormat {
    // Printed by PrintTo and used as the suffix of each test's name.
    const char* name;
    // Picks the modern encryption job and kModernPassword. Decryption goes through decryptFile in
    // both formats, and decryptFile tells the format from the file.
    bool modern;
    // Phase 0 is before any work, 1 the first pass (with the copy-in; the chunks of the modern
    // format), then the later passes, then the final copy.
    int lastPhase;
    // Size and seed of the plain text for the cancel test: 3 * kChunkBytes + 77 bytes for the
    // compatible format, and 6 * 4096 + 1 = 24577 bytes for the modern one.
    std::size_t cancelSize;
    unsigned cancelSeed;
    // Size and seed for the shrink test. Both sources are cut to 1000 bytes once phase 1 begins;
    // the modern one starts at 8 * 4096 = 32768 bytes.
    std::size_t shrinkSize;
    unsigned shrinkSeed;
};

// Small chunks and a cheap key for the modern format, so that tests run fast.
constexpr ModernParameters kSmall{12, 1, 64, 1};
// 4096 bytes; the sizes of the modern test files are built from it.
constexpr std::size_t kModernChunk = std::size_t{1} << 12;
// Passes of the compatible encryption, so its lastPhase is 3 + 1 = 4: passes 1 to 3, then writing
// the result.
constexpr int kCompatiblePasses = 3;
// Holds a non-ASCII letter, so the modern runs use a password beyond plain ASCII.
constexpr char kModernPassword[] = "pässwort";

// Lets gtest print a JobFormat parameter by its name in failure output rather than as raw bytes.
void PrintTo(const JobFormat& format, std::ostream* out) { *out << format.name; }

// Runs each test once per JobFormat. encrypt and decrypt hide which job and which password the
// format uses.
class JobControlByFormat : public JobControl, public ::testing::WithParamInterface<JobFormat> {
protected:
    // Both directions use the same per-format password, so a file this fixture encrypts also
    // decrypts with it.
    const char* password() const { return GetParam().modern ? kModernPassword : "pw"; }
    test::JobRun encrypt(const std::string& source, const std::string& target, test::RecordingObserver& observer,
                         const std::function<void(CFileJobThread&)>& control = {}, int passes = kCompatiblePasses) {
        // `passes` only reaches the compatible job; the modern job takes its settings from kSmall.
        return GetParam().modern
                   ? test::encryptModernFile(source, target, password(), kSmall, appData(), observer, control)
                   : test::encryptFile(source, target, password(), passes, true, appData(), observer, control);
    }
    test::JobRun decrypt(const std::string& source, const std::string& target, test::RecordingObserver& observer,
                         const std::function<void(CFileJobThread&)>& control = {}) {
        // No format switch here, because decryptFile detects the format from the file itself.
        return test::decryptFile(source, target, password(), appData(), observer, control);
    }
};

// Covers each direction, in place or to another file, and each phase from 0 to lastPhase. The job
// is cancelled as that phase begins, or for phase 0 while it is paused before any work. That makes
// 2 × 2 × 5 = 20 runs for the compatible format and 2 × 2 × 3 = 12 for the modern one.
TEST_P(JobControlByFormat, CancelInEveryPhaseLeavesTheFilesAsTheyWere) {
    const JobFormat& format = GetParam();
    const std::string plain = test::randomBytes(format.cancelSize, format.cancelSeed);
    std::string encrypted;
    {
        const std::string path = dir_.file("encrypted");
        test::writeBytes(path, plain);
        test::RecordingObserver observer;
        // The encrypted text is made once and reused as the input of every decryption run below.
        ASSERT_EQ(encrypt(path, path, observer).outcome, JobOutcome::Completed);
        seam_.clear();
        encrypted = readFileBytes(path);
    }
    for (bool decrypting : {false, true}) {
        // The bytes each run starts from, which the source must still hold after the cancel.
        const std::string& original = decrypting ? encrypted : plain;
        for (bool inPlace : {false, true}) {
            for (int phase = 0; phase <= format.lastPhase; ++phase) {
                SCOPED_TRACE(std::string(decrypting ? "decrypting" : "encrypting") +
                             (inPlace ? " in place, phase " : " to another file, phase ") + std::to_string(phase));
                const std::string source = dir_.file("source");
                const std::string target = inPlace ? source : dir_.file("target");
                test::writeBytes(source, original);
                // A target that exists beforehand shows whether the cancelled job touched it.
                if (!inPlace) test::writeBytes(target, "the old target");
                test::RecordingObserver observer;
                // Runs on the test thread before start, so at phase 0 the job is already paused
                // when it begins and does no work.
                observer.beforeStart = [&](CFileJobThread& t) {
                    if (phase == 0) t.pause();
                };
                // Runs on the job thread as phase `at` begins. The harness set observer.thread
                // before the start, so the job cancels itself here.
                observer.onPhase = [&](int at) {
                    if (at == phase) observer.thread.load()->cancel();
                };
                auto control = [&](CFileJobThread& t) {
                    if (phase != 0) return;
                    // Waits until the paused job holds its thread at the pause, so the cancel
                    // below meets a paused job rather than one still starting.
                    ASSERT_TRUE(eventually([&] { return t.threadsHeld() == 1; }));
                    t.cancel();  // wakes the paused job, which then ends
                };
                auto run = decrypting ? decrypt(source, target, observer, control)
                                      : encrypt(source, target, observer, control);
                EXPECT_EQ(run.outcome, JobOutcome::Cancelled);
                EXPECT_TRUE(readFileBytes(source) == original);
                if (!inPlace) {
                    EXPECT_EQ(readFileBytes(target), "the old target");
                }
                // A cancelled run reports no message, unlike a failed one.
                EXPECT_TRUE(seam_.messages().empty());
                // Cancelling as phase p begins lets no later phase start, so exactly p phases were
                // seen; the count is 0 when the job was cancelled while paused.
                EXPECT_EQ(observer.phaseCount(), phase);
                expectCleanEnd(observer);
            }
        }
    }
}

// Truncating the source to 1000 bytes as phase 1 begins, after the job has measured it, must fail
// the job with the read error and leave no target.
TEST_P(JobControlByFormat, ASourceThatShrinksDuringTheJobEndsItWithAMessage) {
    const JobFormat& format = GetParam();
    const std::string source = dir_.file("source");
    const std::string target = dir_.file("target");
    test::writeBytes(source, test::randomBytes(format.shrinkSize, format.shrinkSeed));
    test::RecordingObserver observer;
    // Another program cuts the file after the job has measured it.
    observer.onPhase = [&](int phase) {
        if (phase == 1) {
            // A fatal failure here returns only from this hook, on the job thread.
            ASSERT_EQ(::truncate(source.c_str(), 1000), 0);
        }
    };
    // One pass for the compatible job; the modern job does not use the count.
    auto run = encrypt(source, target, observer, {}, 1);
    EXPECT_EQ(run.outcome, JobOutcome::Failed);
    if (format.modern) {
        EXPECT_EQ(run.modernStatus, ModernStatus::ReadFailed);
    }
    auto messages = seam_.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Error");
    EXPECT_EQ(messages[0].text, "Could not read file \"" + source +
                                    "\", it became shorter while it was read.\nNothing was changed.");
    // The error comes before any result is put in place, so the target is never created.
    EXPECT_FALSE(fileExists(target));
    expectCleanEnd(observer);
}

// Compatible has lastPhase 4 (three passes, then the result); modern has lastPhase 2 (the chunks,
// then the result). The name generator makes test names end in compatible and modern.
INSTANTIATE_TEST_SUITE_P(
    BothFormats, JobControlByFormat,
    ::testing::Values(JobFormat{"compatible", false, kCompatiblePasses + 1, 3 * kChunkBytes + 77, 11, 3 * kChunkBytes, 14},
                      JobFormat{"modern", true, 2, 6 * kModernChunk + 1, 5, 8 * kModernChunk, 7}),
    [](const ::testing::TestParamInfo<JobFormat>& info) { return std::string(info.param.name); });

// A two-pass compatible encryption is paused as its second pass begins. It must hold all its
// workers without locks and, once resumed, give a file that decrypts back to the plain text.
TEST_F(JobControl, PausedJobWaitsWithoutLocksAndResumesToTheSameResult) {
    const std::string plain = test::randomBytes(4 * kChunkBytes + 5, 12);
    const std::string source = dir_.file("source");
    const std::string target = dir_.file("target");
    test::writeBytes(source, plain);
    test::RecordingObserver observer;
    // Paused when the second pass begins: its workers stop before their first chunk.
    observer.onPhase = [&](int phase) {
        if (phase == 2) observer.thread.load()->pause();
    };
    auto control = [&](CFileJobThread& t) {
        // All workers must reach the pause: as many as chunkWorkerCount() gives, but no more than
        // 5.
        const int workers = std::min(chunkWorkerCount(), 5);
        ASSERT_TRUE(eventually([&] { return t.threadsHeld() == workers; }));
        // Held workers own no lock: the block counter is free, and nothing moves.
        EXPECT_EQ(CEncryptionThread::blockCounter.value(), 0);
        std::this_thread::sleep_for(60ms);
        EXPECT_EQ(CEncryptionThread::blockCounter.value(), 0);
        // While paused the job has neither ended nor written the target.
        EXPECT_FALSE(t.ended());
        EXPECT_EQ(t.passesDone.load(), 0);
        EXPECT_FALSE(fileExists(target));
        t.resume();
    };
    auto run = test::encryptFile(source, target, "pw", 2, true, appData(), observer, control);
    ASSERT_EQ(run.outcome, JobOutcome::Completed);
    expectCleanEnd(observer);
    test::RecordingObserver back;
    // Decrypting the result in place and comparing it with the plain text shows the pause changed
    // nothing in the result.
    ASSERT_EQ(test::decryptFile(target, target, "pw", appData(), back).outcome, JobOutcome::Completed);
    EXPECT_TRUE(readFileBytes(target) == plain);
}

// A one-pass in-place encryption is paused as writing the result begins. The pass is done, but the
// source keeps the plain text until the job resumes and puts the result over it.
TEST_F(JobControl, PauseBeforeTheFinalCopyHoldsTheSourceUntouched) {
    const std::string plain = test::randomBytes(100000, 13);
    const std::string source = dir_.file("source");
    test::writeBytes(source, plain);
    test::RecordingObserver observer;
    observer.onPhase = [&](int phase) {
        if (phase == 2) observer.thread.load()->pause();
    };
    auto control = [&](CFileJobThread& t) {
        ASSERT_TRUE(eventually([&] { return t.threadsHeld() == 1; }));
        EXPECT_EQ(t.passesDone.load(), 1);
        // sameFile reads 1 because source and target are the same path.
        EXPECT_EQ(t.sameFile.load(), 1);
        EXPECT_TRUE(readFileBytes(source) == plain);
        t.resume();
    };
    ASSERT_EQ(test::encryptFile(source, source, "pw", 1, true, appData(), observer, control).outcome,
              JobOutcome::Completed);
    // Only after the resume is the source replaced by the encrypted result.
    EXPECT_FALSE(readFileBytes(source) == plain);
    expectCleanEnd(observer);
}

// Phase 2 of a one-pass job is writing the result. A non-empty folder at the target then makes the
// job fail with one message, keep the folder's content and leave the source as it was.
TEST_F(JobControl, ATargetTurnedIntoAFolderIsLeftAloneAndTheSourceKept) {
    const std::string plain = test::randomBytes(5000, 15);
    const std::string source = dir_.file("source");
    const std::string target = dir_.file("target");
    test::writeBytes(source, plain);
    test::RecordingObserver observer;
    // The target turns into a non-empty folder before the result can replace it.
    observer.onPhase = [&](int phase) {
        if (phase == 2) {
            ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
            test::writeBytes(target + "/inside", "x");
        }
    };
    auto run = test::encryptFile(source, target, "pw", 1, true, appData(), observer);
    EXPECT_EQ(run.outcome, JobOutcome::Failed);
    ASSERT_EQ(seam_.messages().size(), 1u);
    EXPECT_EQ(seam_.messages()[0].text, "The file \"" + target +
                                            "\" was replaced or created by someone else while the job ran, so the "
                                            "result was not put there.\nNothing was changed.");
    EXPECT_EQ(readFileBytes(target + "/inside"), "x");
    EXPECT_TRUE(readFileBytes(source) == plain);
    expectCleanEnd(observer);
}

TEST_F(JobControl, ATemporaryFileThatCannotBeCreatedEndsTheJobWithItsCause) {
    // The target's folder disappears after the pre-check, and the work folder lies on another
    // filesystem, so the temporary file would have to go beside the target.
    if (!folderExists("/dev/shm") || onSameFilesystem("/dev/shm", dir_.path())) GTEST_SKIP() << "one filesystem only";
    // mkdtemp replaces the XXXXXX in place, so `pattern` becomes the application-data folder
    // passed to the job.
    char pattern[] = "/dev/shm/svk-appdata-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string source = dir_.file("source");
    test::writeBytes(source, "abc");
    const std::string folder = dir_.file("out");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    test::RecordingObserver observer;
    // encryptFile has already run the pre-check when this hook fires, so the target's folder
    // vanishes between the check and the job.
    observer.beforeStart = [&](CFileJobThread&) { ASSERT_EQ(::rmdir(folder.c_str()), 0); };
    EXPECT_EQ(test::encryptFile(source, folder + "/target", "pw", 1, true, pattern, observer).outcome,
              JobOutcome::Failed);
    // The cause is the kernel's for a folder that is gone (ENOENT, or EPERM for a file without a name).
    ASSERT_EQ(seam_.texts().size(), 1u);
    // rfind at position 0 tests for a prefix; the text after the prefix depends on the kernel's
    // error.
    EXPECT_EQ(seam_.texts()[0].rfind("Could not open temporary file.\nOpen error ", 0), 0u) << seam_.texts()[0];
    EXPECT_EQ(readFileBytes(source), "abc");
    expectCleanEnd(observer);
    ::rmdir(pattern);
}

// Bodies the encryption job never writes: cut short, or with a pad count beyond the body.
TEST_F(JobControl, OddBodiesDecryptWithoutHarm) {
    const std::string encryptedPath = dir_.file("encrypted");
    const std::string plain = test::randomBytes(100, 16);
    // Encrypts 100 plain bytes with two passes. The header gives a pad count of 28, so the real
    // body is 128 bytes.
    encryptInto(plain, encryptedPath, 2);
    const std::string file = readFileBytes(encryptedPath);
    // The header is parsed from the first 256 bytes of the encrypted file.
    auto header = ParseEncryptedHeader(file.substr(0, 256));
    ASSERT_TRUE(header);
    const auto h = static_cast<std::size_t>(header->bodyStart);
    ASSERT_EQ(header->padCount, 28);

    struct Case {
        std::string name;
        std::size_t bodyLength;
        std::int32_t padCount;
        std::size_t expectedLength;
    };
    // A 20-byte body with pad count 28 gives 0 bytes, and a 100-byte body gives 100 - 28 = 72. A
    // pad count of -5 leaves all 128 bytes, and a 28-byte body with pad count 28 gives 0.
    const Case cases[] = {
        {"pad count beyond the body", 20, 28, 0},
        {"partial last block", 100, 28, 72},
        {"negative pad count cuts nothing", 128, -5, 128},
        {"pad count equal to the body", 28, 28, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seam_.clear();
        const std::string source = dir_.file("odd");
        const std::string target = dir_.file("odd.out");
        // The source is the header plus the first bodyLength bytes of the real body.
        test::writeBytes(source, file.substr(0, h + c.bodyLength));
        std::optional<FileJob> checkedJob = test::prechecked(source, target);
        ASSERT_TRUE(checkedJob);
        FileJob& job = *checkedJob;
        CCipher cipher;
        ASSERT_TRUE(OpenEncryptedHeader(cipher, *header, "pw"));
        // Body start, pad count and passes are set on the job by hand, which lets padCount differ
        // from the header's 28.
        job.bodyStart = header->bodyStart;
        job.padCount = c.padCount;
        job.passes = header->passes;
        test::RecordingObserver observer;
        CDecryptionThread thread(std::move(job), cipher, observer, appData());
        ASSERT_TRUE(thread.start());
        thread.wait();
        EXPECT_EQ(thread.outcome(), JobOutcome::Completed);
        // Each odd body still completes, with the completion text as the only message.
        EXPECT_EQ(seam_.texts(), std::vector<std::string>{"Decryption is completed."});
        const std::string out = readFileBytes(target);
        EXPECT_EQ(out.size(), c.expectedLength);
        // Only the whole 128-byte body is compared with all 100 plain bytes. Of the 72 bytes from
        // the 100-byte body, just the first 64 are compared.
        if (c.bodyLength == 128) {
            EXPECT_EQ(out.substr(0, 100), plain);
        }
        if (c.bodyLength == 100) {
            EXPECT_EQ(out.substr(0, 64), plain.substr(0, 64));
        }
        expectCleanEnd(observer);
    }
}

// The thread object is destroyed while its job is paused. The job must still end cleanly: the
// source is unchanged, one Ended call comes last and no temporary files remain.
TEST_F(JobControl, DestroyingARunningJobCancelsItCleanly) {
    const std::string plain = test::randomBytes(2 * kChunkBytes, 17);
    const std::string source = dir_.file("source");
    test::writeBytes(source, plain);
    test::RecordingObserver observer;
    {
        std::optional<FileJob> checkedJob = test::prechecked(source, source);
        ASSERT_TRUE(checkedJob);
        FileJob& job = *checkedJob;
        CCipher cipher;
        job.headerText = BuildEncryptedHeader(cipher, "pw", 1);
        CEncryptionThread thread(std::move(job), cipher, 1, observer, appData());
        // Paused before start, so the job holds at the pause and does no work before the scope
        // closes.
        thread.pause();
        ASSERT_TRUE(thread.start());
        ASSERT_TRUE(eventually([&] { return thread.threadsHeld() == 1; }));
    }
    // Leaving the scope destroyed the thread object, and the in-place source still holds the plain
    // text.
    EXPECT_TRUE(readFileBytes(source) == plain);
    expectCleanEnd(observer);
}

}  // namespace
}  // namespace svk
