#include "tests/jobs/job_harness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <random>

#include "cipher/encrypted_text.h"
#include "jobs/decryption_format.h"
#include "jobs/decryption_thread.h"
#include "jobs/encryption_thread.h"
#include "jobs/modern_decryption_thread.h"
#include "jobs/modern_encryption_thread.h"
#include "jobs/prepare_decryption.h"
#include "platform/core/folders.h"

namespace svk::test {

void RecordingObserver::jobStarted(JobKind kind) {
    std::lock_guard lock(mutex_);
    calls_.push_back({ObservedCall::Started, static_cast<std::int32_t>(kind)});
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

void RecordingObserver::jobEnded(JobKind kind, JobOutcome /*outcome*/) {
    std::lock_guard lock(mutex_);
    calls_.push_back({ObservedCall::Ended, static_cast<std::int32_t>(kind)});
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

JobRun runThread(CFileJobThread& thread, FileJob& job, RecordingObserver& observer,
                 const std::function<void(CFileJobThread&)>& control) {
    const std::string source = job.sourcePath;
    const std::string target = job.targetPath;
    std::atomic<std::int32_t>& running =
        thread.kind() == JobKind::Encryption ? job.encryptionRunning : job.decryptionRunning;
    observer.thread = &thread;
    if (observer.beforeStart) observer.beforeStart(thread);
    EXPECT_TRUE(thread.start());
    EXPECT_EQ(running.load(), 1) << "set before the job thread runs";
    if (control) control(thread);
    while (!thread.waitFor(std::chrono::milliseconds(100))) {
    }
    // The job thread has ended without touching FileJob: only collecting it clears the fields.
    EXPECT_EQ(running.load(), 1);
    EXPECT_EQ(job.sourcePath, source);
    EXPECT_EQ(job.targetPath, target);
    thread.wait();
    observer.thread = nullptr;
    EXPECT_EQ(running.load(), 0);
    EXPECT_TRUE(job.sourcePath.empty() && job.targetPath.empty());
    EXPECT_FALSE(job.sourceFile.isOpen());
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
    EXPECT_FALSE(job.sourceFile.isOpen()) << "the job took the source over";
    JobRun run = runThread(thread, job, observer, control);
    EXPECT_TRUE(job.headerText.empty());
    run.keyMaterial = cipher.keyMaterial;
    run.ivText = cipher.ivText;
    return run;
}

JobRun encryptModernFile(const std::string& source, const std::string& target, const std::string& password,
                         const ModernParameters& parameters, const std::string& applicationData,
                         RecordingObserver& observer, const std::function<void(CFileJobThread&)>& control) {
    FileJob job;
    job.sourcePath = source;
    job.targetPath = target;
    if (!job.PrecheckFileJob()) return {};
    std::string copy = password;
    CModernEncryptionThread thread(job, copy, observer, applicationData, nullptr, parameters);
    EXPECT_TRUE(copy.empty()) << "the caller's copy is wiped";
    EXPECT_FALSE(job.sourceFile.isOpen()) << "the job took the source over";
    JobRun run = runThread(thread, job, observer, control);
    run.modernStatus = thread.modernStatus();
    return run;
}

namespace {

JobRun decryptAnswering(const std::string& source, const std::string& target, const std::string& password,
                        const std::string& applicationData, RecordingObserver& observer,
                        const std::function<void(CFileJobThread&)>& control, bool anyway) {
    FileJob job;
    job.sourcePath = source;
    job.targetPath = target;
    if (!job.PrecheckFileJob()) return {};
    switch (detectDecryptionFormat(job)) {
        case DecryptionFormat::Compatible:
            break;
        case DecryptionFormat::Refused:
            EXPECT_FALSE(job.sourceFile.isOpen());
            return checkedOnly(JobOutcome::Failed);
        case DecryptionFormat::Modern: {
            std::string copy = password;
            CModernDecryptionThread thread(job, copy, observer, applicationData);
            EXPECT_TRUE(copy.empty()) << "the caller's copy is wiped";
            JobRun run = runThread(thread, job, observer, control);
            run.modernStatus = thread.modernStatus();
            return run;
        }
    }
    CCipher cipher;
    DecryptionAnswers answers;
    answers.password = [&](const EncryptedHeader&) { return password; };
    answers.decryptUncheckedInPlace = [anyway] { return anyway; };
    answers.checkFiller = !anyway;
    const DecryptionSetup setup = prepareDecryption(job, cipher, answers);
    JobRun refused;
    switch (setup) {
        case DecryptionSetup::Ready:
            break;
        case DecryptionSetup::WrongPassword:
            refused = checkedOnly(JobOutcome::Failed);
            break;
        default:
            refused = checkedOnly(JobOutcome::NotEncrypted);
            break;
    }
    if (setup != DecryptionSetup::Ready) {
        EXPECT_FALSE(job.sourceFile.isOpen());
        refused.setup = setup;
        return refused;
    }
    CDecryptionThread thread(job, cipher, observer, applicationData);
    JobRun run = runThread(thread, job, observer, control);
    EXPECT_EQ(job.bodyStart, 0);
    EXPECT_EQ(job.padCount, 0);
    EXPECT_FALSE(job.checkFiller);
    return run;
}

}  // namespace

JobRun decryptFile(const std::string& source, const std::string& target, const std::string& password,
                   const std::string& applicationData, RecordingObserver& observer,
                   const std::function<void(CFileJobThread&)>& control) {
    return decryptAnswering(source, target, password, applicationData, observer, control, false);
}

JobRun decryptFileAnyway(const std::string& source, const std::string& target, const std::string& password,
                         const std::string& applicationData, RecordingObserver& observer) {
    return decryptAnswering(source, target, password, applicationData, observer, {}, true);
}

}  // namespace svk::test
