// A job is self-contained: it works on the prepared job it took over and what it copied when it
// was made, its threads never write the cipher, the running flag belongs to the owner's thread,
// and a job that cannot get a thread says so instead of running on its owner's thread.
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
#include "tests/support/open_files.h"
#include "tests/support/test_paths.h"

namespace svk {
namespace {

using test::readFileBytes;

// What the user-interface thread can see of a job it handed over: the running flags, and the
// prepared job it gave away.
struct OwnerView {
    std::string sourcePath, targetPath, headerText;
    std::int32_t bodyStart = 0, padCount = 0, passes = 0, encryptionRunning = 0, decryptionRunning = 0;
    bool sourceOpen = false;
    bool operator==(const OwnerView&) const = default;
};

OwnerView viewOf(const FileJob& job, const JobRunningFlags& flags) {
    return {job.sourcePath(), job.targetPath(), job.headerText, job.bodyStart, job.padCount, job.passes,
            flags.encryptionRunning.load(), flags.decryptionRunning.load(), job.source().isOpen()};
}

void PrintTo(const OwnerView& v, std::ostream* out) {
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
    std::optional<FileJob> checkedJob = test::prechecked(source, target);
    ASSERT_TRUE(checkedJob);
    FileJob& job = *checkedJob;
    CCipher cipher;
    job.headerText = BuildEncryptedHeader(cipher, "pw", 2);
    const std::string keyMaterial = cipher.keyMaterial;
    std::fill(std::begin(cipher.iv.bytes), std::end(cipher.iv.bytes), std::uint8_t{0xAB});
    test::RecordingObserver observer;
    CEncryptionThread thread(std::move(job), cipher, 2, observer, appData());

    // Whatever happens to the caller's objects after this, the job runs on what it took: a page
    // that encrypts a text meanwhile cannot change the file.
    job.headerText = "not the header";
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

// The user-interface thread looks while the job runs: the prepared job it handed over stays
// empty, and the running flag changes on its own thread only, when it collects the ended job.
TEST_F(JobOwnership, TheOwnersThreadSeesTheFlagChangeOnlyWhenItCollects) {
    const std::string encrypted = dir_.file("encrypted");
    const std::string plain = test::randomBytes(6 * kChunkBytes + 1, 32);
    test::writeBytes(encrypted, plain);
    {
        test::RecordingObserver observer;
        ASSERT_EQ(test::encryptFile(encrypted, encrypted, "pw", 3, true, appData(), observer).outcome,
                  JobOutcome::Completed);
    }
    std::optional<FileJob> checkedJob = test::prechecked(encrypted, dir_.file("decrypted"));
    ASSERT_TRUE(checkedJob);
    FileJob& job = *checkedJob;
    CCipher cipher;
    ASSERT_EQ(prepareDecryption(job, cipher, [](const EncryptedHeader&) { return std::string("pw"); }),
              DecryptionSetup::Ready);
    test::RecordingObserver observer;
    JobRunningFlags flags;
    CDecryptionThread thread(std::move(job), cipher, observer, appData(), nullptr, &flags);
    OwnerView running = viewOf(job, flags);
    EXPECT_FALSE(running.sourceOpen) << "the job took the source over";
    EXPECT_TRUE(running.sourcePath.empty()) << "the job took the paths over";
    ASSERT_TRUE(thread.start());
    running.decryptionRunning = 1;
    int looks = 0;
    while (!thread.ended()) {
        ASSERT_EQ(viewOf(job, flags), running);
        ++looks;
    }
    EXPECT_EQ(viewOf(job, flags), running) << "the ended job is not collected yet";
    thread.wait();
    EXPECT_EQ(thread.outcome(), JobOutcome::Completed);
    OwnerView collected = running;
    collected.decryptionRunning = 0;
    EXPECT_EQ(viewOf(job, flags), collected);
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
        const int descriptors = test::openDescriptorCount();
        std::optional<FileJob> checkedJob = test::prechecked(source, source);
        if (!checkedJob) return check(false, "pre-check");
        FileJob& job = *checkedJob;
        CCipher cipher;
        job.headerText = BuildEncryptedHeader(cipher, "pw", 1);
        test::RecordingObserver observer;
        JobRunningFlags flags;
        CEncryptionThread thread(std::move(job), cipher, 1, observer, appData(), nullptr, &flags);
        if (!giveUpThreads()) {
            failures = "skip";
            return;
        }
        check(!thread.start(), "the job started");
        const test::RecordedMessage noThread{
            "Error", "", "Could not start the job, thread error " + std::to_string(EAGAIN) + ".\nNothing was changed.", 201};
        check(seam.messages() == std::vector<test::RecordedMessage>{noThread},
              "message: " + (seam.texts().empty() ? std::string("none") : seam.texts()[0]));
        check(flags.encryptionRunning.load() == 0, "running flag left set");
        check(observer.calls().empty(), "the observer heard of a job that never ran");
        check(thread.outcome() == JobOutcome::Failed, "outcome");
        thread.wait();  // nothing to wait for
        check(test::openDescriptorCount() == descriptors, "source or target folder left open");
    });
    if (report == "skip") GTEST_SKIP() << "this machine does not let a process give up its threads";
    EXPECT_EQ(report, "");
    EXPECT_EQ(readFileBytes(source), "some plain text");
    EXPECT_FALSE(folderExists(appData())) << "nothing ran";
    EXPECT_EQ(test::tempFilesIn(dir_.path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace svk
