#include "tests/jobs/job_harness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "cipher/encrypted_text.h"
#include "jobs/decryption_thread.h"
#include "jobs/encryption_thread.h"
#include "platform/core/folders.h"

namespace svk::test {

void RecordingObserver::jobStarted(int message) {
    std::lock_guard lock(mutex_);
    calls_.push_back({ObservedCall::Started, message});
}

void RecordingObserver::progressRange(std::int32_t maximum) {
    int phase;
    {
        std::lock_guard lock(mutex_);
        calls_.push_back({ObservedCall::Range, maximum});
        phase = ++phase_;
    }
    if (onRange) onRange(phase, maximum);
}

void RecordingObserver::progressPosition(std::int32_t position) {
    int phase;
    {
        std::lock_guard lock(mutex_);
        calls_.push_back({ObservedCall::Position, position});
        phase = phase_;
    }
    if (onPosition) onPosition(phase, position);
}

void RecordingObserver::jobEnded(int message) {
    std::lock_guard lock(mutex_);
    calls_.push_back({ObservedCall::Ended, message});
}

std::vector<ObservedCall> RecordingObserver::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<std::int32_t> RecordingObserver::ranges() const {
    std::vector<std::int32_t> out;
    for (const ObservedCall& c : calls())
        if (c.kind == ObservedCall::Range) out.push_back(c.value);
    return out;
}

int RecordingObserver::count(ObservedCall::Kind kind) const {
    int n = 0;
    for (const ObservedCall& c : calls()) n += c.kind == kind;
    return n;
}

std::string randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string out(size, '\0');
    for (auto& c : out) c = static_cast<char>(rng());
    return out;
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    ASSERT_TRUE(out.good()) << path;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> tempFilesIn(const std::string& folder) {
    std::vector<std::string> out;
    for (const std::string& name : listFiles(folder))
        if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) out.push_back(name);
    return out;
}

namespace {

JobRun checkedOnly(JobOutcome outcome) {
    JobRun run;
    run.outcome = outcome;
    run.prechecked = true;
    return run;
}

JobRun runThread(CFileJobThread& thread, RecordingObserver& observer,
                 const std::function<void(CFileJobThread&)>& control) {
    observer.thread = &thread;
    if (observer.beforeStart) observer.beforeStart(thread);
    thread.start();
    if (control) control(thread);
    thread.wait();
    observer.thread = nullptr;
    JobRun run;
    run.outcome = thread.outcome();
    run.prechecked = true;
    return run;
}

}  // namespace

JobRun encryptFile(const std::string& source, const std::string& target, const std::string& password,
                   int passes, bool check, const std::string& applicationData, RecordingObserver& observer,
                   const std::function<void(CFileJobThread&)>& control) {
    FileJob job;
    job.sourcePath = source;
    job.targetPath = target;
    if (!job.PrecheckFileJob()) return {};
    CCipher cipher;
    // `check`: a header as another installation writes it with its check flag on (nothing of ours
    // writes one).
    job.headerText = check ? BuildEncryptedHeaderFrom(cipher, password, passes, true, "1Aa2Bb", "3Cc4Dd", 4242, 77)
                           : BuildEncryptedHeader(cipher, password, passes);
    CEncryptionThread thread(job, cipher, passes, observer, applicationData);
    JobRun run = runThread(thread, observer, control);
    run.keyMaterial = cipher.keyMaterial;
    run.ivText = cipher.ivText;
    EXPECT_EQ(job.encryptionRunning.load(), 0);
    EXPECT_TRUE(job.sourcePath.empty() && job.targetPath.empty() && job.headerText.empty());
    EXPECT_FALSE(job.sourceFile.isOpen());
    return run;
}

JobRun decryptFile(const std::string& source, const std::string& target, const std::string& password,
                   const std::string& applicationData, RecordingObserver& observer,
                   const std::function<void(CFileJobThread&)>& control) {
    FileJob job;
    job.sourcePath = source;
    job.targetPath = target;
    if (!job.PrecheckFileJob()) return {};
    auto header = ParseEncryptedHeader(job.ReadFileHeader());
    if (!header) return checkedOnly(JobOutcome::NotEncrypted);
    CCipher cipher;
    if (!OpenEncryptedHeader(cipher, *header, password)) return checkedOnly(JobOutcome::Failed);
    job.bodyStart = header->bodyStart;
    job.padCount = header->padCount;
    job.passes = header->passes;
    CDecryptionThread thread(job, cipher, observer, applicationData);
    JobRun run = runThread(thread, observer, control);
    EXPECT_EQ(job.decryptionRunning.load(), 0);
    EXPECT_TRUE(job.sourcePath.empty() && job.targetPath.empty());
    EXPECT_EQ(job.bodyStart, 0);
    EXPECT_FALSE(job.sourceFile.isOpen());
    return run;
}

}  // namespace svk::test
