/*
 * Runs one file job on a thread of its own. start spawns the thread, threadMain runs the
 * subclass's run, and the job reaches its end through finish. finish discards the temporary file,
 * closes the source, releases the target, wipes secrets, stores the outcome and tells the
 * observer. Between steps the job calls checkpoint, where pause, resume and cancel from the
 * owner's thread take effect through gate_ and cancelRequested. runPasses drives the block passes
 * and finishAfterPasses places the result. wait and cancelAndWait join the thread, and collect
 * clears the running flag once.
 */
#include "jobs/file_job_thread.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <system_error>

#include "cipher/secure_wipe.h"
#include "jobs/job_messages.h"
#include "platform/core/folders.h"

namespace svk {

namespace {
// Unforced progress reports within a stage come at most about 30 times a second.
constexpr auto kReportInterval = std::chrono::milliseconds(33);
// How long the owner's thread waits between two rounds of serving the job's messages.
constexpr auto kServeStep = std::chrono::milliseconds(10);
}  // namespace

CFileJobThread::CFileJobThread(FileJob job, JobKind kind, JobObserver& observer, std::string applicationData,
                               JobWaiter* waiter, BlockCounter& counter, JobRunningFlags* flags)
    : job_(std::move(job)), sourcePath_(job_.sourcePath()), targetPath_(job_.targetPath()),
      sourceFile_(job_.source()), counter_(counter), kind_(kind), observer_(observer), waiter_(waiter),
      runningFlag_(flags != nullptr ? &flags->of(kind) : nullptr),
      target_(job_.target()),
      placement_(target_, targetPath_, std::move(applicationData), kind, identityOf(sourceFile_).permissions),
      meter_(kind, 0, 1, 0, 0), tempFile(placement_.tempFile), tempFolder(placement_.tempFolder),
      tempName(placement_.tempName) {
    // Only equal paths set sameFile; another name of the same file does not.
    sameFile.store(sourcePath_ == targetPath_ ? 1 : 0);
}

bool CFileJobThread::start() {
    // A second start returns false, so at most one thread is spawned.
    if (started_) return false;
    started_ = true;
    counter_.reset();
    // The flag is set before the thread exists, so the user interface sees the job as running at
    // once.
    if (runningFlag_ != nullptr) runningFlag_->store(1);
    try {
        thread_ = std::thread([this] { threadMain(); });
        return true;
    } catch (const std::system_error& e) {
        // Never run on the caller's thread instead: that would freeze the user interface.
        sourceFile_.close();
        // Without a thread, the job is ended here as finish would end it. ended_ is set so that
        // wait and waitFor return at once.
        target_.release();
        wipeSecrets();
        outcome_.store(JobOutcome::Failed);
        {
            std::lock_guard lock(endedMutex_);
            ended_ = true;
        }
        collect();
        reportError(threadErrorText(e.code().value()));
        return false;
    }
}

void CFileJobThread::wait() {
    if (thread_.joinable()) {
        // With a waiter, the owner's thread serves the job's messages every kServeStep until the
        // job ends, then joins.
        if (waiter_ != nullptr) {
            while (!waitFor(kServeStep)) waiter_->serve();
        }
        thread_.join();
    }
    // Also reached when start failed, so the running flag is cleared either way.
    if (started_) collect();
}

bool CFileJobThread::waitFor(std::chrono::milliseconds timeout) {
    std::unique_lock lock(endedMutex_);
    // Gives true only once ended_ is set; the predicate makes spurious wakeups harmless.
    return endedChanged_.wait_for(lock, timeout, [this] { return ended_; });
}

bool CFileJobThread::ended() const {
    std::lock_guard lock(endedMutex_);
    return ended_;
}

void CFileJobThread::cancel() {
    // The flag is set before the gate is woken, so a paused job sees the cancel as it passes.
    cancelRequested.store(1);
    gate_.wake();
}

void CFileJobThread::pause() { gate_.pause(); }

void CFileJobThread::resume() { gate_.resume(); }

void CFileJobThread::cancelAndWait() {
    // Only a live thread is cancelled; wait then joins it and collects.
    if (thread_.joinable()) cancel();
    wait();
}

void CFileJobThread::collect() {
    if (collected_) return;
    collected_ = true;
    if (runningFlag_ != nullptr) runningFlag_->store(0);
}

void CFileJobThread::threadMain() {
    try {
        run();
    } catch (const std::exception&) {
        // Out of memory or threads: the job still ends the one way every job ends.
        if (outcome_.load() == JobOutcome::NotEnded) {
            reportError(outOfResourcesText());
            failed_ = true;
            finish(JobOutcome::Failed);
        }
    }
    // Whatever happened, the owner's thread must not wait for this thread any longer.
    {
        // ended_ is set under the mutex and announced after the lock is released.
        std::lock_guard lock(endedMutex_);
        ended_ = true;
    }
    endedChanged_.notify_all();
}

void CFileJobThread::begin() { observer_.jobStarted(kind_); }

CFileJobThread::Step CFileJobThread::checkpoint() {
    // Blocks while paused; the flag is read afresh afterwards, since a cancel also wakes the gate.
    gate_.pass(cancelRequested);
    return cancelRequested.load() != 0 ? Step::Stop : Step::Go;
}

std::int64_t CFileJobThread::beginWithSourceLength() {
    begin();
    if (checkpoint() == Step::Stop) {
        finish(JobOutcome::Cancelled);
        return -1;
    }
    int cause = 0;
    const std::int64_t length = fileLength(sourceFile_, cause);
    // A negative length is already reported and finished, so callers only return.
    if (length < 0) {
        reportError(readErrorText(sourcePath_, cause));
        finish(JobOutcome::Failed);
    }
    return length;
}

bool CFileJobThread::createTempFile() {
    if (placement_.createTempFile()) return true;
    failed_ = true;
    return false;
}

std::string CFileJobThread::tempLabel() const { return placement_.tempLabel(); }

CFileJobThread::Step CFileJobThread::placeResult() {
    ResultPlacement::Steps steps;
    steps.proceed = [this] { return checkpoint() == Step::Go; };
    steps.stage = [this](std::int64_t count) { beginStage(JobStage::WritingResult, count); };
    steps.position = [this](std::int64_t done, bool force) { setPosition(done, force); };
    if (placement_.place(steps) == ResultPlacement::Step::Go) return Step::Go;
    // A stop counts as a failure only when the placement itself failed; otherwise it was a cancel.
    if (placement_.failed()) failed_ = true;
    return Step::Stop;
}

CFileJobThread::Step CFileJobThread::runPasses(std::int32_t passes, const PassPlan& first, const PassPlan& later) {
    // Zero or negative passes still make one pass, which copies without a transform.
    const std::int32_t count = std::max<std::int32_t>(passes, 1);
    for (std::int32_t pass = 0; pass < count; ++pass) {
        if (checkpoint() == Step::Stop) return Step::Stop;
        PassPlan plan = pass == 0 ? first : later;
        if (passes <= 0) plan.transform = BlockTransform::Copy;
        // The counter restarts each pass, as it counts the blocks of the current pass.
        counter_.reset();
        beginStage(JobStage::Passes, plan.length / kRijndaelBlockBytes, pass + 1);
        PassResult result = runBlockPass(plan, gate_, cancelRequested, counter_,
                                         [this](std::int32_t blocks) { setPosition(blocks); });
        setPosition(counter_.value(), true);
        switch (result.status) {
        case PassStatus::Done:
            break;
        case PassStatus::Cancelled:
            return Step::Stop;
        case PassStatus::ReadFailed:
            // Pass 0 reads the source and later passes the temporary file, so the message names
            // the one that was read.
            reportError(readErrorText(pass == 0 ? sourcePath_ : tempLabel(), result.cause));
            failed_ = true;
            return Step::Stop;
        case PassStatus::InputShrank:
            reportError(sourceShrankText(pass == 0 ? sourcePath_ : tempLabel()));
            failed_ = true;
            return Step::Stop;
        case PassStatus::WriteFailed:
            reportError(tempWriteErrorText(targetPath_, tempFolder, result.cause));
            failed_ = true;
            return Step::Stop;
        }
    }
    return Step::Go;
}

void CFileJobThread::finishAfterPasses(const std::string& completedText) {
    // A job onto its own source keeps it open, and locked, until the result replaces it.
    if (sameFile.load() == 0) sourceFile_.close();
    // From here the passes are over and only the placement of the result remains.
    passesDone.store(1);
    if (checkpoint() == Step::Stop) return finish(JobOutcome::Cancelled);

    if (placeResult() == Step::Stop)
        return finish(stoppedOutcome());
    reportSuccess(completedText);
    finish(JobOutcome::Completed);
}

JobOutcome CFileJobThread::stoppedOutcome() const { return failed_ ? JobOutcome::Failed : JobOutcome::Cancelled; }

void CFileJobThread::planProgress(std::int64_t keyBytes, std::int32_t passes, std::int64_t passBytes,
                                  std::int64_t resultBytes) {
    meter_ = JobProgressMeter(kind_, keyBytes, passes, passBytes, resultBytes);
}

void CFileJobThread::beginStage(JobStage stage, std::int64_t steps, std::int32_t pass) {
    // A negative step count is clamped to zero.
    stageSteps_ = std::max<std::int64_t>(steps, 0);
    const JobProgress& progress = meter_.enter(stage, pass);
    lastReported_ = progress.done;
    lastReport_ = std::chrono::steady_clock::now();
    observer_.progressChanged(progress);
}

void CFileJobThread::setPosition(std::int64_t done, bool force) {
    const JobProgress& progress = meter_.advance(done, stageSteps_);
    // Unchanged progress is never reported. An unforced change waits for kReportInterval unless
    // the stage has reached its end.
    if (progress.done == lastReported_) return;
    auto now = std::chrono::steady_clock::now();
    if (!force && done < stageSteps_ && now - lastReport_ < kReportInterval) return;
    lastReported_ = progress.done;
    lastReport_ = now;
    observer_.progressChanged(progress);
}

void CFileJobThread::finish(JobOutcome outcome) {
    // The temporary result is discarded before the source and target are let go. The outcome is
    // stored before the observer hears of it.
    placement_.discard();
    sourceFile_.close();
    target_.release();
    wipeSecrets();
    outcome_.store(outcome);
    observer_.jobEnded(kind_, outcome);
}

}  // namespace svk
