// A job is self-contained: it works on what it copied when it was made, its threads never write
// FileJob or the cipher, the running flag belongs to the owner's thread, and a job that cannot get
// a thread says so instead of running on its owner's thread.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <ostream>

#include "cipher/encrypted_text.h"
#include "jobs/block_workers.h"
#include "jobs/decryption_thread.h"
#include "jobs/encryption_thread.h"
#include "jobs/prepare_decryption.h"
#include "platform/core/folders.h"
#include "tests/jobs/job_harness.h"
#include "tests/support/test_paths.h"

namespace svk {
namespace {

using test::readFileBytes;

// What the user-interface thread can see of FileJob.
struct FileJobView {
    std::string sourcePath, targetPath, headerText;
    std::int32_t bodyStart = 0, padCount = 0, passes = 0, encryptionRunning = 0, decryptionRunning = 0;
    bool sourceOpen = false;
    bool operator==(const FileJobView&) const = default;
};

FileJobView viewOf(const FileJob& job) {
    return {job.sourcePath, job.targetPath, job.headerText, job.bodyStart, job.padCount, job.passes,
            job.encryptionRunning.load(), job.decryptionRunning.load(), job.sourceFile.isOpen()};
}

void PrintTo(const FileJobView& v, std::ostream* out) {
    *out << "{" << v.sourcePath << ", " << v.targetPath << ", header " << v.headerText.size() << " bytes, body at "
         << v.bodyStart << ", pad " << v.padCount << ", passes " << v.passes << ", running " << v.encryptionRunning
         << "/" << v.decryptionRunning << (v.sourceOpen ? ", source open}" : "}");
}

class JobOwnership : public ::testing::Test {
protected:
    std::string appData() const { return dir_.file("appdata"); }

    test::TempDir dir_;
    test::RecordingSeam seam_;
};

TEST_F(JobOwnership, AJobWorksOnWhatItCopiedAndNeverWritesTheCipher) {
    const std::string plain = test::randomBytes(3 * kChunkBytes + 5, 31);
    const std::string source = dir_.file("source");
    const std::string target = dir_.file("target");
    test::writeBytes(source, plain);
    FileJob job;
    job.sourcePath = source;
    job.targetPath = target;
    ASSERT_TRUE(job.PrecheckFileJob());
    CCipher cipher;
    job.headerText = BuildEncryptedHeader(cipher, "pw", 2, true);
    const std::string keyMaterial = cipher.keyMaterial;
    std::fill(std::begin(cipher.iv.bytes), std::end(cipher.iv.bytes), std::uint8_t{0xAB});
    test::RecordingObserver observer;
    CEncryptionThread thread(job, cipher, 2, observer, appData());

    // Whatever happens to the shared objects after this, the job runs on its copies: a page that
    // encrypts a text meanwhile cannot change the file.
    job.headerText = "not the header";
    job.sourcePath = dir_.file("elsewhere");
    cipher.keyMaterial = std::string(64, '0');
    ASSERT_TRUE(thread.start());
    thread.wait();
    ASSERT_EQ(thread.outcome(), JobOutcome::Completed);
    EXPECT_EQ(cipher.keyMaterial, std::string(64, '0'));
    for (std::uint8_t b : cipher.iv.bytes) ASSERT_EQ(b, 0xAB) << "the job set up a vector of its own";

    test::RecordingObserver back;
    ASSERT_EQ(test::decryptFile(target, target, "pw", appData(), back).outcome, JobOutcome::Completed);
    EXPECT_TRUE(readFileBytes(target) == plain);
    EXPECT_NE(keyMaterial, cipher.keyMaterial);
}

// The user-interface thread reads FileJob while the job runs: it always sees the job as it was
// handed over, and the flag and the fields change together, on its own thread, when it collects.
TEST_F(JobOwnership, TheOwnersThreadNeverSeesAHalfWrittenFileJob) {
    const std::string encrypted = dir_.file("encrypted");
    const std::string plain = test::randomBytes(6 * kChunkBytes + 1, 32);
    test::writeBytes(encrypted, plain);
    {
        test::RecordingObserver observer;
        ASSERT_EQ(test::encryptFile(encrypted, encrypted, "pw", 3, true, appData(), observer).outcome,
                  JobOutcome::Completed);
    }
    FileJob job;
    job.sourcePath = encrypted;
    job.targetPath = dir_.file("decrypted");
    ASSERT_TRUE(job.PrecheckFileJob());
    CCipher cipher;
    ASSERT_EQ(prepareDecryption(job, cipher, [](const EncryptedHeader&) { return std::string("pw"); }),
              DecryptionSetup::Ready);
    test::RecordingObserver observer;
    CDecryptionThread thread(job, cipher, observer, appData());
    FileJobView running = viewOf(job);
    EXPECT_FALSE(running.sourceOpen) << "the job took the source over";
    ASSERT_TRUE(thread.start());
    running.decryptionRunning = 1;
    int looks = 0;
    while (!thread.ended()) {
        ASSERT_EQ(viewOf(job), running);
        ++looks;
    }
    EXPECT_EQ(viewOf(job), running) << "the ended job is not collected yet";
    thread.wait();
    EXPECT_EQ(thread.outcome(), JobOutcome::Completed);
    FileJobView collected;
    collected.passes = running.passes;  // left as the job found it: nothing reads it between jobs
    EXPECT_EQ(viewOf(job), collected);
    EXPECT_GT(looks, 0);
    EXPECT_TRUE(readFileBytes(dir_.file("decrypted")) == plain);
}

// From now on this process may not create threads. A process limit does not bind the
// superuser, so the superuser becomes an ordinary user first. False when that cannot be done.
bool giveUpThreads() {
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
        return false;
    const rlimit none{0, 0};
    return ::setrlimit(RLIMIT_NPROC, &none) == 0;
}

// Runs `body` in a child process and returns what it wrote to its report (empty: every check
// held).
std::string inChildProcess(const std::function<void(std::string& report)>& body) {
    int channel[2];
    if (::pipe(channel) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::string report;
        body(report);
        [[maybe_unused]] ssize_t written = ::write(channel[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += "the child did not end normally";
    return report;
}

TEST_F(JobOwnership, AJobThatCannotGetAThreadReportsItAndChangesNothing) {
    const std::string source = dir_.file("source");
    test::writeBytes(source, "some plain text");
    const std::string report = inChildProcess([&](std::string& failures) {
        auto check = [&](bool holds, const std::string& what) {
            if (!holds) failures += what + "\n";
        };
        test::RecordingSeam seam;
        FileJob job;
        job.sourcePath = job.targetPath = source;
        if (!job.PrecheckFileJob()) return check(false, "pre-check");
        CCipher cipher;
        job.headerText = BuildEncryptedHeader(cipher, "pw", 1, true);
        test::RecordingObserver observer;
        CEncryptionThread thread(job, cipher, 1, observer, appData());
        if (!giveUpThreads()) {
            failures = "skip";
            return;
        }
        check(!thread.start(), "the job started");
        const test::RecordedMessage noThread{
            "Error", "", "Could not start the job, thread error " + std::to_string(EAGAIN) + ".\nNothing was changed.", 201};
        check(seam.messages() == std::vector<test::RecordedMessage>{noThread},
              "message: " + (seam.texts().empty() ? std::string("none") : seam.texts()[0]));
        check(job.encryptionRunning.load() == 0, "running flag left set");
        check(job.sourcePath.empty() && job.targetPath.empty() && job.headerText.empty(), "FileJob not emptied");
        check(observer.calls().empty(), "the observer heard of a job that never ran");
        check(thread.outcome() == JobOutcome::Failed, "outcome");
        thread.wait();  // nothing to wait for
        check(!job.sourceFile.isOpen(), "source left open");
    });
    if (report == "skip") GTEST_SKIP() << "this machine does not let a process give up its threads";
    EXPECT_EQ(report, "");
    EXPECT_EQ(readFileBytes(source), "some plain text");
    EXPECT_FALSE(folderExists(appData())) << "nothing ran";
    EXPECT_EQ(test::tempFilesIn(dir_.path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace svk
