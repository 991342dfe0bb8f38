// File jobs in the modern format: round trips at chunk edges, detection by the file's start,
// damage and a wrong password refused with every file as it was, pause. Cancel and a source that
// shrinks run for both formats in job_control_test.cpp.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string_view>

#include "cipher/modern_chunks.h"
#include "cipher/modern_container.h"
#include "cipher/modern_header.h"
#include "jobs/decryption_format.h"
#include "jobs/modern_encryption_thread.h"
#include "platform/core/folders.h"
#include "tests/jobs/job_harness.h"
#include "tests/modern/modern_vectors.h"
#include "tests/support/open_files.h"
#include "tests/support/test_paths.h"
#include "tests/support/waiting.h"

namespace svk {
namespace {

using test::ObservedCall;
using test::readFileBytes;

// Small chunks and a cheap key, so that chunk edges are a few KiB apart and tests run fast.
constexpr ModernParameters kSmall{12, 1, 64, 1};
// 4096 bytes, the chunk size under kSmall. The container sizes and offsets below depend on it.
constexpr std::size_t kChunk = std::size_t{1} << 12;
// This password differs from the wrong one used later, "passwort", in one non-ASCII character
// only.
constexpr char kPassword[] = "pässwort";

// Both texts are compared exactly with what the seam records.
const char kWrongPasswordText[] = "Wrong password. Please try again.";
const char kChangedOrCutText[] = "File couldn't be decrypted as it was changed or cut after encryption.\nNothing was written.";

class ModernFileJob : public ::testing::Test {
protected:
    std::string appData() const { return dir_.file("appdata"); }
    // A clean end is exactly one Ended call, as the last call, with no temporary file left either
    // beside the files or in the work folder under the app data.
    void expectCleanEnd(const test::RecordingObserver& observer) {
        EXPECT_EQ(observer.count(ObservedCall::Ended), 1);
        EXPECT_EQ(observer.calls().back().kind, ObservedCall::Ended);
        EXPECT_TRUE(test::tempFilesIn(dir_.path()).empty());
        EXPECT_TRUE(test::tempFilesIn(workFolderIn(appData())).empty());
    }
    // The container of `plain`, made by the job, read back from `path`.
    std::string encryptInto(const std::string& plain, const std::string& path) {
        test::writeBytes(path, plain);
        test::RecordingObserver observer;
        EXPECT_EQ(test::encryptModernFile(path, path, kPassword, kSmall, appData(), observer).outcome,
                  JobOutcome::Completed);
        seam_.clear();
        return readFileBytes(path);
    }

    test::TempDir dir_;
    test::RecordingSeam seam_;
};

TEST_F(ModernFileJob, RoundTripsAtChunkEdgesInPlaceAndToAnotherFile) {
    // The sizes are empty, one byte, one byte either side of a chunk edge, an exact chunk, and
    // several chunks ending in a partial one.
    const std::size_t sizes[] = {0, 1, kChunk - 1, kChunk, kChunk + 1, 3 * kChunk + 5};
    for (std::size_t size : sizes) {
        for (bool inPlace : {false, true}) {
            SCOPED_TRACE("size " + std::to_string(size) + (inPlace ? ", in place" : ", to another file"));
            const std::string plain = test::randomBytes(size, static_cast<unsigned>(size) + 1);
            const std::string source = dir_.file("source");
            const std::string encrypted = inPlace ? source : dir_.file("encrypted");
            test::writeBytes(source, plain);
            test::RecordingObserver observer;
            ASSERT_EQ(test::encryptModernFile(source, encrypted, kPassword, kSmall, appData(), observer).outcome,
                      JobOutcome::Completed);
            const std::string container = readFileBytes(encrypted);
            // An empty file still has one chunk and so one tag. For example, 3*4096+5 = 12293
            // bytes give (12293+4095)/4096 = 4 chunks, and 4097 bytes give 2.
            const std::uint64_t chunks = size == 0 ? 1 : (size + kChunk - 1) / kChunk;
            ASSERT_EQ(container.size(), kModernHeaderBytes + size + kModernTagBytes * chunks);
            auto header = parseModernHeader(container);
            ASSERT_TRUE(header);
            EXPECT_EQ(header->parameters, kSmall);
            // Another reader of the format opens it: the in-memory one.
            auto opened = openModernContainer(container, kPassword);
            ASSERT_EQ(opened.status, ModernStatus::Ok);
            EXPECT_TRUE(opened.plain == plain);
            // The key, the chunks as one pass, then the result.
            test::expectWholeJobProgress(observer, JobKind::Encryption,
                                         {{JobStage::PreparingKey, 0}, {JobStage::Passes, 1}, {JobStage::WritingResult, 0}});
            expectCleanEnd(observer);

            // In place, the encrypted source is decrypted back onto itself.
            const std::string back = inPlace ? source : dir_.file("back");
            test::RecordingObserver decrypting;
            auto run = test::decryptFile(encrypted, back, kPassword, appData(), decrypting);
            ASSERT_EQ(run.outcome, JobOutcome::Completed);
            EXPECT_EQ(run.modernStatus, ModernStatus::Ok);
            EXPECT_TRUE(readFileBytes(back) == plain);
            // The seam holds both completion messages, encryption first.
            EXPECT_EQ(seam_.texts(), (std::vector<std::string>{"Encryption is completed.", "Decryption is completed."}));
            expectCleanEnd(decrypting);
            seam_.clear();
        }
    }
}

// Containers made by an independent implementation, with other parameters, open as files.
TEST_F(ModernFileJob, OpensTheKnownAnswersAsFiles) {
    // Opened is counted so that a vector list with nothing to open fails the test instead of
    // passing empty.
    int opened = 0;
    for (const test::ModernVector& v : test::readModernVectors()) {
        // Entries without a container have nothing to open as a file and are skipped.
        if (v.container.empty()) continue;
        SCOPED_TRACE("case " + v.name);
        const std::string file = dir_.file("known");
        test::writeBytes(file, v.container);
        test::RecordingObserver observer;
        ASSERT_EQ(test::decryptFile(file, dir_.file("plain"), v.password, appData(), observer).outcome,
                  JobOutcome::Completed);
        EXPECT_TRUE(readFileBytes(dir_.file("plain")) == v.plain);
        ++opened;
    }
    EXPECT_GT(opened, 0) << "the known answers were not found";
}

TEST_F(ModernFileJob, DetectionByTheFilesStart) {
    const std::string modern = encryptInto("some plain bytes", dir_.file("modern"));
    std::string outOfRange = modern;
    outOfRange[10] = 30;  // chunk exponent beyond 24: not this format
    struct Case {
        const char* name;
        std::string bytes;
        DecryptionFormat format;
        std::vector<std::string> messages;
    };
    // Anything the modern header does not match is decrypted as compatible. A true modern header
    // followed by less than one tag is refused outright.
    const Case cases[] = {
        {"modern", modern, DecryptionFormat::Modern, {}},
        {"plain text", "plain text that was never encrypted", DecryptionFormat::Compatible, {}},
        {"empty", "", DecryptionFormat::Compatible, {}},
        {"magic, value out of range", outOfRange, DecryptionFormat::Compatible, {}},
        {"header alone", modern.substr(0, kModernHeaderBytes), DecryptionFormat::Refused, {kChangedOrCutText}},
        {"header and less than a tag", modern.substr(0, kModernHeaderBytes + 15), DecryptionFormat::Refused,
         {kChangedOrCutText}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir_.file("probe");
        test::writeBytes(path, c.bytes);
        std::optional<FileJob> checkedJob = test::prechecked(path, path);
        ASSERT_TRUE(checkedJob);
        FileJob& job = *checkedJob;
        EXPECT_EQ(detectDecryptionFormat(job), c.format);
        EXPECT_TRUE(seam_.texts().empty()) << "detection only reads; the front end says what it found";
        // The prechecked job is released before decryptFile opens the same file and before the
        // file is checked as unlocked.
        checkedJob.reset();
        if (c.format == DecryptionFormat::Refused) {
            // A front end refuses it with the message, before a password is asked.
            test::RecordingObserver observer;
            EXPECT_EQ(test::decryptFile(path, dir_.file("out"), kPassword, appData(), observer).outcome,
                      JobOutcome::Failed);
            // The refusal comes before the job starts, so the observer never hears Started.
            EXPECT_EQ(observer.count(ObservedCall::Started), 0);
        }
        EXPECT_EQ(seam_.texts(), c.messages);
        EXPECT_TRUE(test::fileUnlocked(path));
        seam_.clear();
    }
}

// Every kind of damage and a wrong password: reported, the target and the source as they were,
// nothing left behind.
TEST_F(ModernFileJob, DamageAndAWrongPasswordLeaveEveryFileAsItWas) {
    const std::string plain = test::randomBytes(3 * kChunk + 5, 4);
    const std::string good = encryptInto(plain, dir_.file("good"));
    // Chunk i starts at header + i*(kChunk + tag). With four chunks, chunks 1 and 2 are full
    // 4096-byte chunks.
    const std::size_t chunk0 = kModernHeaderBytes;
    const std::size_t chunk1 = kModernHeaderBytes + kChunk + kModernTagBytes;
    const std::size_t chunk2 = chunk1 + kChunk + kModernTagBytes;
    // Each damage case flips the lowest bit of one byte.
    auto flipped = [&](std::size_t at) {
        std::string s = good;
        s[at] = static_cast<char>(s[at] ^ 0x01);
        return s;
    };
    // Chunk 2 and chunk 1, each with its tag, trade places. Every byte is still a valid chunk,
    // only in the wrong order.
    std::string swapped = good;
    std::copy(good.begin() + chunk2, good.begin() + chunk2 + kChunk + kModernTagBytes, swapped.begin() + chunk1);
    std::copy(good.begin() + chunk1, good.begin() + chunk2, swapped.begin() + chunk2);
    struct Case {
        const char* name;
        std::string bytes;
        std::string password;
        ModernStatus status;
        const char* message;
    };
    // Damage in the salt or in chunk 0 is reported as a wrong password, while damage later in the
    // file is reported as changed or cut, as each case's status shows.
    const Case cases[] = {
        {"wrong password", good, "passwort", ModernStatus::WrongPassword, kWrongPasswordText},
        {"flipped bit in the salt", flipped(25), kPassword, ModernStatus::WrongPassword, kWrongPasswordText},
        {"flipped bit in chunk 0", flipped(chunk0 + 7), kPassword, ModernStatus::WrongPassword, kWrongPasswordText},
        {"flipped bit in a later chunk", flipped(chunk2 + 3), kPassword, ModernStatus::Damaged, kChangedOrCutText},
        {"flipped bit in the last tag", flipped(good.size() - 1), kPassword, ModernStatus::Damaged, kChangedOrCutText},
        {"cut at a chunk boundary", good.substr(0, chunk2), kPassword, ModernStatus::Damaged, kChangedOrCutText},
        {"cut right after chunk 0", good.substr(0, chunk1), kPassword, ModernStatus::Damaged, kChangedOrCutText},
        {"cut inside a chunk", good.substr(0, chunk2 + 100), kPassword, ModernStatus::Damaged, kChangedOrCutText},
        {"cut inside the last tag", good.substr(0, good.size() - 3), kPassword, ModernStatus::Damaged, kChangedOrCutText},
        {"bytes appended", good + "xyz", kPassword, ModernStatus::Damaged, kChangedOrCutText},
        {"chunks swapped", swapped, kPassword, ModernStatus::Damaged, kChangedOrCutText},
    };
    for (const Case& c : cases) {
        for (bool inPlace : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (inPlace ? ", in place" : ", to another file"));
            const std::string source = dir_.file("source");
            const std::string target = inPlace ? source : dir_.file("target");
            test::writeBytes(source, c.bytes);
            // An existing target shows that a failed decryption leaves it as it was.
            if (!inPlace) test::writeBytes(target, "the old target");
            test::RecordingObserver observer;
            auto run = test::decryptFile(source, target, c.password, appData(), observer);
            EXPECT_EQ(run.outcome, JobOutcome::Failed);
            EXPECT_EQ(run.modernStatus, c.status);
            EXPECT_EQ(seam_.texts(), std::vector<std::string>{c.message});
            // The source keeps its bytes in both modes, including when it is also the target.
            EXPECT_TRUE(readFileBytes(source) == c.bytes);
            if (!inPlace) {
                EXPECT_EQ(readFileBytes(target), "the old target");
            }
            expectCleanEnd(observer);
            seam_.clear();
        }
    }
}

TEST_F(ModernFileJob, PausedChunkWorkersHoldAndResumeToTheSameResult) {
    // 64 full chunks and one of 3 bytes make 65 chunks.
    const std::string plain = test::randomBytes(64 * kChunk + 3, 6);
    const std::string source = dir_.file("source");
    const std::string target = dir_.file("target");
    test::writeBytes(source, plain);
    test::RecordingObserver observer;
    // Paused as the chunks begin: the first worker stops before chunk 0 (the others are not
    // started before it opened).
    observer.onPhase = [&](int phase) {
        if (phase == 1) observer.thread.load()->pause();
    };
    auto control = [&](CFileJobThread& t) {
        // Pausing happens on the job's side, so the control first waits for at least one worker to
        // be held.
        ASSERT_TRUE(test::eventually([&] { return t.threadsHeld() >= 1; }));
        // No chunk has been processed while the job is paused.
        EXPECT_EQ(CModernEncryptionThread::chunkCounter.value(), 0);
        EXPECT_FALSE(t.ended());
        // The target does not exist yet while the job is paused.
        EXPECT_FALSE(fileExists(target));
        t.resume();
    };
    ASSERT_EQ(test::encryptModernFile(source, target, kPassword, kSmall, appData(), observer, control).outcome,
              JobOutcome::Completed);
    expectCleanEnd(observer);
    // All 65 chunks ran after the resume, none twice.
    EXPECT_EQ(CModernEncryptionThread::chunkCounter.value(), 65);
    auto opened = openModernContainer(readFileBytes(target), kPassword);
    ASSERT_EQ(opened.status, ModernStatus::Ok);
    EXPECT_TRUE(opened.plain == plain);
}

}  // namespace
}  // namespace svk
