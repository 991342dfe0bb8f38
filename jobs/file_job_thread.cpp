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
constexpr auto kReportInterval = std::chrono::milliseconds(33);
// How long the owner's thread waits between two rounds of serving the job's messages.
constexpr auto kServeStep = std::chrono::milliseconds(10);
constexpr std::size_t kCopyChunkBytes = 1024 * 1024;
}  // namespace

CFileJobThread::CFileJobThread(PreparedFileJob job, JobKind kind, JobObserver& observer, std::string applicationData,
                               JobWaiter* waiter, BlockCounter& counter, JobRunningFlags* flags)
    : job_(std::move(job)), sourcePath_(job_.sourcePath()), targetPath_(job_.targetPath()),
      sourceFile_(job_.source()), counter_(counter), kind_(kind), observer_(observer), waiter_(waiter),
      applicationData_(std::move(applicationData)), runningFlag_(flags != nullptr ? &flags->of(kind) : nullptr),
      target_(job_.target()), sourcePermissions_(identityOf(sourceFile_).permissions), meter_(kind, 0, 1, 0, 0) {
    sameFile.store(sourcePath_ == targetPath_ ? 1 : 0);
}

bool CFileJobThread::start() {
    if (started_) return false;
    started_ = true;
    counter_.reset();
    if (runningFlag_ != nullptr) runningFlag_->store(1);
    try {
        thread_ = std::thread([this] { threadMain(); });
        return true;
    } catch (const std::system_error& e) {
        // Never run on the caller's thread instead: that would freeze the user interface.
        sourceFile_.close();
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
        if (waiter_ != nullptr) {
            while (!waitFor(kServeStep)) waiter_->serve();
        }
        thread_.join();
    }
    if (started_) collect();
}

bool CFileJobThread::waitFor(std::chrono::milliseconds timeout) {
    std::unique_lock lock(endedMutex_);
    return endedChanged_.wait_for(lock, timeout, [this] { return ended_; });
}

bool CFileJobThread::ended() const {
    std::lock_guard lock(endedMutex_);
    return ended_;
}

void CFileJobThread::cancel() {
    cancelRequested.store(1);
    gate_.wake();
}

void CFileJobThread::pause() { gate_.pause(); }

void CFileJobThread::resume() { gate_.resume(); }

void CFileJobThread::cancelAndWait() {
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
        std::lock_guard lock(endedMutex_);
        ended_ = true;
    }
    endedChanged_.notify_all();
}

void CFileJobThread::begin() { observer_.jobStarted(kind_); }

CFileJobThread::Step CFileJobThread::checkpoint() {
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
    if (length < 0) {
        reportError(readErrorText(sourcePath_, cause));
        finish(JobOutcome::Failed);
    }
    return length;
}

bool CFileJobThread::createTempFile() {
    int cause = 0;
    // A job made without the pre-check fixes its target now.
    if (!target_.pinned() && !target_.pin(targetPath_, cause)) {
        reportError(openErrorText(targetPath_, cause));
        failed_ = true;
        return false;
    }
    // The work folder when it shares the target's filesystem, else the target's folder. The file
    // has no name until the result is complete, so a job killed at any moment leaves nothing.
    const std::string workFolder = workFolderIn(applicationData_);
    if (onSameFilesystem(target_.folderPath(), workFolder) && createFolders(workFolder, cause))
        workFolder_ = openFolder(workFolder, cause);
    // What a job killed in the instant its result had a name of its own left behind.
    removeStaleTemporaryFiles(target_.folder());
    if (workFolder_.isOpen()) removeStaleTemporaryFiles(workFolder_);
    tempFolder = workFolder_.isOpen() ? workFolder : target_.folderPath();
    tempFile = createTemporaryFileIn(tempFolderFile(), tempName, cause);
    if (!tempFile.isOpen()) {
        reportError(tempOpenErrorText(cause));
        failed_ = true;
        return false;
    }
    return true;
}

std::string CFileJobThread::tempLabel() const {
    return tempName.empty() ? tempFolder : pathInFolder(tempFolder, tempName);
}

const File& CFileJobThread::tempFolderFile() const { return workFolder_.isOpen() ? workFolder_ : target_.folder(); }

CFileJobThread::Step CFileJobThread::runPasses(std::int32_t passes, const PassPlan& first, const PassPlan& later) {
    const std::int32_t count = std::max<std::int32_t>(passes, 1);
    for (std::int32_t pass = 0; pass < count; ++pass) {
        if (checkpoint() == Step::Stop) return Step::Stop;
        PassPlan plan = pass == 0 ? first : later;
        if (passes <= 0) plan.transform = BlockTransform::Copy;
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
            reportError(readErrorText(pass == 0 ? sourcePath_ : tempLabel(), result.cause));
            failed_ = true;
            return Step::Stop;
        case PassStatus::InputShrank:
            reportError(sourceShrankText(pass == 0 ? sourcePath_ : tempLabel()));
            failed_ = true;
            return Step::Stop;
        case PassStatus::WriteFailed:
            reportError(tempWriteErrorText(tempLabel(), result.cause));
            failed_ = true;
            return Step::Stop;
        }
    }
    return Step::Go;
}

CFileJobThread::Step CFileJobThread::placeResult() {
    int lengthCause = 0;
    // The flush and the rename are one step; a copy beside the target counts its bytes.
    beginStage(JobStage::WritingResult, std::max<std::int64_t>(fileLength(tempFile, lengthCause), 1));
    int cause = 0;
    // The result keeps the owner of the file it replaces.
    const FileIdentity& replaced = target_.seen();
    const int permissions = resultPermissions();
    copyOwnerIfPossible(tempFile, replaced);
    if (!setFilePermissions(tempFile, permissions, cause) || !syncFile(tempFile, cause)) {
        reportError(tempWriteErrorText(tempLabel(), cause));
        failed_ = true;
        return Step::Stop;
    }
    if (checkpoint() == Step::Stop) return Step::Stop;
    if (moveIntoPlace(tempFile, tempFolderFile(), tempName, false, permissions) == Step::Stop)
        return Step::Stop;
    tempName.clear();
    tempFile.close();
    return Step::Go;
}

int CFileJobThread::resultPermissions() const {
    const FileIdentity& replaced = target_.seen();
    if (kind_ != JobKind::Decryption || sourcePermissions_ < 0)
        return replaced.exists ? replaced.permissions : defaultNewFilePermissions();
    if (!replaced.exists) return copyPermissions(sourcePermissions_);
    // In place the source is the file replaced, and this keeps its bits.
    return replaced.permissions & ~(0077 & ~sourcePermissions_);
}

CFileJobThread::Step CFileJobThread::moveIntoPlace(const File& file, const File& folder, const std::string& name,
                                                   bool removeOnFailure, int permissions) {
    int cause = 0;
    const bool replaces = target_.seen().exists;
    const bool elsewhere = &folder != &target_.folder();
    if (name.empty()) {
        if (!replaces) {
            // Nothing to replace: the name is given in one step, and only while it is still free.
            if (nameUnnamedFile(file, target_.folder(), target_.name(), cause)) return placed();
        } else {
            // Named beside the file it replaces for the instant before the rename.
            for (int attempt = 0; attempt < 100; ++attempt) {
                const std::string beside = temporaryFileName();
                if (nameUnnamedFile(file, target_.folder(), beside, cause))
                    return moveIntoPlace(file, target_.folder(), beside, true, permissions);
                if (cause != EEXIST) break;
            }
        }
    } else {
        // The name must still be what the pre-check saw: a link planted since then (or a file
        // created under a name that was free) is left alone, and nothing is replaced.
        if (target_.unchanged(cause) &&
            renameInFolders(folder, name, target_.folder(), target_.name(), !replaces, cause))
            return placed();
        if (cause == ESTALE) cause = EEXIST;
        if (removeOnFailure) {
            int ignored = 0;
            removeInFolder(folder, name, ignored);
        }
    }
    // One device mounted twice: the work folder and the target share the filesystem but not the
    // mount, so the result is copied beside the target first.
    if (cause == EXDEV && elsewhere) return copyBesideTarget(permissions);
    reportError(cause == EEXIST ? targetChangedText(targetPath_) : createErrorText(targetPath_, cause));
    failed_ = true;
    return Step::Stop;
}

CFileJobThread::Step CFileJobThread::placed() {
    int cause = 0;
    syncFile(target_.folder(), cause);  // the rename is done; nothing to undo
    setPosition(stageSteps_, true);
    return Step::Go;
}

CFileJobThread::Step CFileJobThread::copyBesideTarget(int permissions) {
    int cause = 0;
    std::string besideName;
    File beside = createTemporaryFileIn(target_.folder(), besideName, cause);
    if (!beside.isOpen()) {
        reportError(createErrorText(targetPath_, cause));
        failed_ = true;
        return Step::Stop;
    }
    const std::string besideLabel = besideName.empty() ? target_.folderPath() : pathInFolder(target_.folderPath(), besideName);
    auto dropBeside = [&] {
        beside.close();
        int ignored = 0;
        if (!besideName.empty()) removeInFolder(target_.folder(), besideName, ignored);
    };
    std::int64_t length = fileLength(tempFile, cause);
    std::unique_ptr<char[]> buffer(new char[kCopyChunkBytes]);
    for (std::int64_t offset = 0; offset < length;) {
        if (checkpoint() == Step::Stop) {
            dropBeside();
            return Step::Stop;
        }
        std::size_t got = 0;
        const auto want = static_cast<std::size_t>(std::min<std::int64_t>(kCopyChunkBytes, length - offset));
        if (!readAt(tempFile, buffer.get(), want, offset, got, cause) || got == 0) {
            reportError(readErrorText(tempLabel(), got == 0 ? EIO : cause));
            failed_ = true;
            dropBeside();
            return Step::Stop;
        }
        if (!writeAt(beside, buffer.get(), got, offset, cause)) {
            reportError(tempWriteErrorText(besideLabel, cause));
            failed_ = true;
            dropBeside();
            return Step::Stop;
        }
        offset += static_cast<std::int64_t>(got);
        // The rename that follows is the step's last bit.
        setPosition(std::min(offset, stageSteps_ - 1));
    }
    secureWipe(buffer.get(), kCopyChunkBytes);
    copyOwnerIfPossible(beside, target_.seen());
    if (!setFilePermissions(beside, permissions, cause) || !syncFile(beside, cause)) {
        reportError(tempWriteErrorText(besideLabel, cause));
        failed_ = true;
        dropBeside();
        return Step::Stop;
    }
    if (checkpoint() == Step::Stop) {
        dropBeside();
        return Step::Stop;
    }
    return moveIntoPlace(beside, target_.folder(), besideName, true, permissions);
}

void CFileJobThread::finishAfterPasses(const char* completedText) {
    // A job onto its own source keeps it open, and locked, until the result replaces it.
    if (sameFile.load() == 0) sourceFile_.close();
    passesDone.store(1);
    if (checkpoint() == Step::Stop) return finish(JobOutcome::Cancelled);

    if (placeResult() == Step::Stop)
        return finish(stoppedOutcome());
    reportWarning(completedText);
    finish(JobOutcome::Completed);
}

JobOutcome CFileJobThread::stoppedOutcome() const { return failed_ ? JobOutcome::Failed : JobOutcome::Cancelled; }

void CFileJobThread::planProgress(std::int64_t keyBytes, std::int32_t passes, std::int64_t passBytes,
                                  std::int64_t resultBytes) {
    meter_ = JobProgressMeter(kind_, keyBytes, passes, passBytes, resultBytes);
}

void CFileJobThread::beginStage(JobStage stage, std::int64_t steps, std::int32_t pass) {
    stageSteps_ = std::max<std::int64_t>(steps, 0);
    const JobProgress& progress = meter_.enter(stage, pass);
    lastReported_ = progress.done;
    lastReport_ = std::chrono::steady_clock::now();
    observer_.progressChanged(progress);
}

void CFileJobThread::setPosition(std::int64_t done, bool force) {
    const JobProgress& progress = meter_.advance(done, stageSteps_);
    if (progress.done == lastReported_) return;
    auto now = std::chrono::steady_clock::now();
    if (!force && done < stageSteps_ && now - lastReport_ < kReportInterval) return;
    lastReported_ = progress.done;
    lastReport_ = now;
    observer_.progressChanged(progress);
}

void CFileJobThread::finish(JobOutcome outcome) {
    tempFile.close();
    if (!tempName.empty()) {
        int ignored = 0;
        removeInFolder(tempFolderFile(), tempName, ignored);
        tempName.clear();
    }
    sourceFile_.close();
    target_.release();
    wipeSecrets();
    outcome_.store(outcome);
    observer_.jobEnded(kind_, outcome);
}

}  // namespace svk
