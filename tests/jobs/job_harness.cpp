/*
 * Helpers that run file jobs the way a front end does. prechecked runs the pre-check and reports a
 * refusal. encryptFile, encryptModernFile and decryptFile build the job and hand it to a thread
 * object. runThread then starts that thread, lets the test act on it, polls until it ends,
 * collects it and packs the outcome into a JobRun. RecordingObserver records every job callback
 * under one mutex and numbers phases from changes of stage or pass, calling the test's hooks on
 * the job thread outside the lock. Small file helpers make and inspect the bytes these runs work
 * on.
 */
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
#include "cipher/modern_messages.h"
#include "jobs/job_messages.h"
#include "platform/core/folders.h"

namespace svk::test {

// Records the start, with the job's kind as the call's value.
void RecordingObserver::jobStarted(JobKind kind) {
    std::lock_guard lock(mutex_);
    calls_.push_back({ObservedCall::Started, static_cast<std::int32_t>(kind)});
}

// Records every report. Whenever the stage or pass differs from the last recorded start, it notes
// a new stage start. Only starts of a Passes or WritingResult stage count as phases, so for a
// three-pass compatible job passes 1 to 3 are phases 1 to 3 and writing the result is phase 4.
void RecordingObserver::progressChanged(const JobProgress& progress) {
    // Phase number begun by this report, or 0 when it begins none; set under the lock and used
    // after it.
    int phase = 0;
    {
        std::lock_guard lock(mutex_);
        calls_.push_back({ObservedCall::Progress, progress.done, progress});
        const bool newStage = stageStarts_.empty() || stageStarts_.back().stage != progress.stage ||
                              stageStarts_.back().pass != progress.pass;
        if (newStage) {
            stageStarts_.push_back(progress);
            if (progress.stage == JobStage::Passes || progress.stage == JobStage::WritingResult) phase = ++phase_;
        }
    }
    // The hooks run after the lock is released, so a hook may call back into the observer, as
    // phaseCount or calls do, without deadlocking on the non-recursive mutex.
    if (phase != 0 && onPhase) onPhase(phase);
    if (onProgress) onProgress(progress);
}

// The outcome is not recorded here; runThread reads it from the thread object.
void RecordingObserver::jobEnded(JobKind kind, JobOutcome /*outcome*/) {
    std::lock_guard lock(mutex_);
    calls_.push_back({ObservedCall::Ended, static_cast<std::int32_t>(kind)});
}

// Returns a copy made under the lock, so callers can walk it while the job thread keeps appending.
std::vector<ObservedCall> RecordingObserver::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

// Built from the copy that calls() returns, so it needs no lock of its own.
std::vector<JobProgress> RecordingObserver::reports() const {
    std::vector<JobProgress> out;
    for (const ObservedCall& c : calls())
        if (c.kind == ObservedCall::Progress) out.push_back(c.progress);
    return out;
}

std::vector<JobProgress> RecordingObserver::stageStarts() const {
    std::lock_guard lock(mutex_);
    return stageStarts_;
}

int RecordingObserver::phaseCount() const {
    std::lock_guard lock(mutex_);
    return phase_;
}

// Each matching call adds 1, since a bool converts to 0 or 1.
int RecordingObserver::count(ObservedCall::Kind kind) const {
    int n = 0;
    for (const ObservedCall& c : calls()) n += c.kind == kind;
    return n;
}

// First compares only the stage and pass of each stage start. Then it walks all reports: each
// figure must be at least the one before, starting from 0, and below kJobProgressScale outside
// WritingResult. The last report must be exactly kJobProgressScale, during WritingResult.
void expectWholeJobProgress(const RecordingObserver& observer, JobKind kind, const std::vector<StageStart>& stages) {
    std::vector<StageStart> seen;
    for (const JobProgress& p : observer.stageStarts()) seen.push_back({p.stage, p.pass});
    EXPECT_EQ(seen, stages);
    const std::vector<JobProgress> reports = observer.reports();
    // A fatal failure returns from the function here, so back() below never runs on an empty list.
    ASSERT_FALSE(reports.empty());
    std::int32_t last = 0;
    for (const JobProgress& p : reports) {
        EXPECT_EQ(p.kind, kind);
        EXPECT_GE(p.done, last) << "the figure went back in " << describeProgress(p);
        if (p.stage != JobStage::WritingResult) {
            EXPECT_LT(p.done, kJobProgressScale) << describeProgress(p);
        }
        last = p.done;
    }
    EXPECT_EQ(reports.back().done, kJobProgressScale);
    EXPECT_EQ(reports.back().stage, JobStage::WritingResult);
}

// The same size and seed always give the same bytes; each byte is the low 8 bits of one 32-bit
// draw.
std::string randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string out(size, '\0');
    for (auto& c : out) c = static_cast<char>(rng());
    return out;
}

void writeBytes(const std::string& path, const std::string& bytes) {
    // trunc drops any earlier content, so rewriting a file with fewer bytes leaves no old tail.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // On failure this returns only from the helper; the caller goes on.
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

// A run that passed the pre-check but never started a job, used when decryption is refused before
// any thread exists.
JobRun checkedOnly(JobOutcome outcome) {
    JobRun run;
    run.outcome = outcome;
    run.prechecked = true;
    return run;
}

}  // namespace

std::optional<FileJob> prechecked(const std::string& source, const std::string& target) {
    FileCheck check;
    std::optional<FileJob> job = PrecheckFileJob(source, target, check);
    // A refusal is reported with the text that fileCheckText gives for the failed check, and the
    // caller gets an empty optional.
    if (!job) reportError(fileCheckText(check));
    return job;
}

namespace {

// observer.thread is set first, so that beforeStart and the hooks on the job thread can reach the
// thread object.
JobRun runThread(CFileJobThread& thread, JobRunningFlags& flags, RecordingObserver& observer,
                 const std::function<void(CFileJobThread&)>& control) {
    std::atomic<std::int32_t>& running = flags.of(thread.kind());
    observer.thread = &thread;
    if (observer.beforeStart) observer.beforeStart(thread);
    EXPECT_TRUE(thread.start());
    // The running flag must already be 1 when start returns, before the job thread has run.
    EXPECT_EQ(running.load(), 1) << "set before the job thread runs";
    if (control) control(thread);
    // Polls instead of calling wait, so the flag can be checked between the job thread's end and
    // its collection.
    while (!thread.waitFor(std::chrono::milliseconds(100))) {
    }
    // The job thread has ended; only collecting it on the owner's thread clears the flag.
    EXPECT_EQ(running.load(), 1);
    thread.wait();
    // Cleared so the observer no longer points at the thread object once the caller's object goes
    // out of scope.
    observer.thread = nullptr;
    EXPECT_EQ(running.load(), 0);
    JobRun run;
    run.outcome = thread.outcome();
    run.prechecked = true;
    return run;
}

}  // namespace

// A refused pre-check returns a default JobRun: outcome NotEnded, prechecked false.
JobRun encryptFile(const std::string& source, const std::string& target, const std::string& password,
                   int passes, bool check, const std::string& applicationData, RecordingObserver& observer,
                   const std::function<void(CFileJobThread&)>& control) {
    std::optional<FileJob> job = prechecked(source, target);
    if (!job) return {};
    CCipher cipher;
    // `check`: a header as another installation writes it with its check flag on (nothing of ours
    // writes one).
    job->headerText = check ? BuildEncryptedHeaderFrom(cipher, password, passes, true, "1Aa2Bb", "3Cc4Dd", 4242, 77)
                            : BuildEncryptedHeader(cipher, password, passes);
    JobRunningFlags flags;
    // The job is moved into the thread while the optional stays engaged, so the next line can
    // check that its source was taken over.
    CEncryptionThread thread(std::move(*job), cipher, passes, observer, applicationData, nullptr, &flags);
    EXPECT_FALSE(job->source().isOpen()) << "the job took the source over";
    JobRun run = runThread(thread, flags, observer, control);
    // Key material and IV text are read from the cipher the header was built with.
    run.keyMaterial = cipher.keyMaterial;
    run.ivText = cipher.ivText;
    return run;
}

JobRun encryptModernFile(const std::string& source, const std::string& target, const std::string& password,
                         const ModernParameters& parameters, const std::string& applicationData,
                         RecordingObserver& observer, const std::function<void(CFileJobThread&)>& control) {
    std::optional<FileJob> job = prechecked(source, target);
    if (!job) return {};
    // The constructor wipes the string it is given, so it gets a copy and the caller's password
    // stays intact.
    std::string copy = password;
    JobRunningFlags flags;
    CModernEncryptionThread thread(std::move(*job), copy, observer, applicationData, nullptr, parameters, &flags);
    EXPECT_TRUE(copy.empty()) << "the caller's copy is wiped";
    EXPECT_FALSE(job->source().isOpen()) << "the job took the source over";
    JobRun run = runThread(thread, flags, observer, control);
    // The modern status is read after runThread has collected the job.
    run.modernStatus = thread.modernStatus();
    return run;
}

namespace {

JobRun decryptAnswering(const std::string& source, const std::string& target, const std::string& password,
                        const std::string& applicationData, RecordingObserver& observer,
                        const std::function<void(CFileJobThread&)>& control, bool anyway) {
    std::optional<FileJob> job = prechecked(source, target);
    if (!job) return {};
    JobRunningFlags flags;
    // Tells the format from the file's start. Refused is reported as a damaged file and fails
    // without a job, Modern runs the modern decryption job, and Compatible goes on to
    // prepareDecryption below.
    switch (detectDecryptionFormat(*job)) {
        case DecryptionFormat::Compatible:
            break;
        case DecryptionFormat::Refused:
            reportModernFailure(ModernStatus::Damaged, ModernSubject::File);
            return checkedOnly(JobOutcome::Failed);
        case DecryptionFormat::Modern: {
            std::string copy = password;
            CModernDecryptionThread thread(std::move(*job), copy, observer, applicationData, nullptr, &flags);
            EXPECT_TRUE(copy.empty()) << "the caller's copy is wiped";
            JobRun run = runThread(thread, flags, observer, control);
            run.modernStatus = thread.modernStatus();
            return run;
        }
    }
    CCipher cipher;
    DecryptionAnswers answers;
    // The password answer ignores the header and always gives the caller's password.
    answers.password = [&](const EncryptedHeader&) { return password; };
    // `anyway` answers the question about an unchecked file and also turns the filler check off.
    answers.decryptUncheckedBeside = [anyway](const std::string&) { return anyway; };
    answers.checkFiller = !anyway;
    const DecryptionSetup setup = prepareDecryption(*job, cipher, answers);
    JobRun refused;
    switch (setup) {
        case DecryptionSetup::Ready:
            break;
        case DecryptionSetup::WrongPassword:
            reportWarning(kWrongPassword);
            refused = checkedOnly(JobOutcome::Failed);
            break;
        case DecryptionSetup::NotEncrypted:
            reportWarning(kFileNotEncrypted);
            refused = checkedOnly(JobOutcome::NotEncrypted);
            break;
        // Any other setup result also ends as NotEncrypted, with no message from here.
        default:
            refused = checkedOnly(JobOutcome::NotEncrypted);
            break;
    }
    if (setup != DecryptionSetup::Ready) {
        // The setup result is kept so tests can tell which refusal happened.
        refused.setup = setup;
        return refused;
    }
    CDecryptionThread thread(std::move(*job), cipher, observer, applicationData, nullptr, &flags);
    return runThread(thread, flags, observer, control);
}

}  // namespace

JobRun decryptFile(const std::string& source, const std::string& target, const std::string& password,
                   const std::string& applicationData, RecordingObserver& observer,
                   const std::function<void(CFileJobThread&)>& control) {
    // `anyway` is false: the unchecked-file question is answered no and the filler check stays on.
    return decryptAnswering(source, target, password, applicationData, observer, control, false);
}

JobRun decryptFileAnyway(const std::string& source, const std::string& target, const std::string& password,
                         const std::string& applicationData, RecordingObserver& observer) {
    // The same with `anyway` true and no control hook.
    return decryptAnswering(source, target, password, applicationData, observer, {}, true);
}

}  // namespace svk::test
