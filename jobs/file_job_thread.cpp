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
constexpr std::int64_t kCopyProgressUnit = 4096;  // the final copy counts 4,096-byte chunks
}  // namespace

CFileJobThread::CFileJobThread(FileJob& job, const CCipher& cipher, JobKind kind, JobObserver& observer,
                               std::string applicationData, JobWaiter* waiter, BlockCounter& counter,
                               std::atomic<std::int32_t>& runningFlag)
    : sourcePath_(job.sourcePath), targetPath_(job.targetPath), sourceFile_(std::move(job.sourceFile)),
      counter_(counter), fileJob_(job), kind_(kind), observer_(observer), waiter_(waiter),
      applicationData_(std::move(applicationData)), runningFlag_(runningFlag) {
    cipher_.keyMaterial = cipher.keyMaterial;
    cipher_.ivText = cipher.ivText;
    sameFile.store(sourcePath_ == targetPath_ ? 1 : 0);
}

bool CFileJobThread::start() {
    if (started_) return false;
    started_ = true;
    counter_.reset();
    runningFlag_.store(1);
    try {
        thread_ = std::thread([this] { threadMain(); });
        return true;
    } catch (const std::system_error& e) {
        // Never run on the caller's thread instead: that would freeze the user interface.
        sourceFile_.close();
        cipher_.clear();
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
    runningFlag_.store(0);
    fileJob_.sourcePath.clear();
    fileJob_.targetPath.clear();
    clearJobFields(fileJob_);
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

bool CFileJobThread::createTempFile() {
    // A target reached through a link is replaced where the link points.
    resolvedTarget_ = resolvedPath(targetPath_);
    const std::string targetFolder = parentFolder(resolvedTarget_);
    const std::string workFolder = workFolderIn(applicationData_);
    std::string folder = targetFolder;
    int cause = 0;
    if (onSameFilesystem(targetFolder, workFolder) && createFolders(workFolder, cause)) folder = workFolder;
    tempFile = createUniqueTempFile(folder, tempName, cause);
    if (!tempFile.isOpen()) {
        reportError(tempOpenErrorText(cause));
        failed_ = true;
        return false;
    }
    return true;
}

CFileJobThread::Step CFileJobThread::runPasses(std::int32_t passes, const PassPlan& first, const PassPlan& later,
                                               std::int32_t rangeMaximum) {
    const std::int32_t count = std::max<std::int32_t>(passes, 1);
    for (std::int32_t pass = 0; pass < count; ++pass) {
        if (checkpoint() == Step::Stop) return Step::Stop;
        PassPlan plan = pass == 0 ? first : later;
        if (passes <= 0) plan.transform = BlockTransform::Copy;
        counter_.reset();
        setRange(rangeMaximum);
        PassResult result = runBlockPass(plan, gate_, cancelRequested, counter_,
                                         [this](std::int32_t blocks) { setPosition(blocks); });
        setPosition(counter_.value(), true);
        switch (result.status) {
        case PassStatus::Done:
            break;
        case PassStatus::Cancelled:
            return Step::Stop;
        case PassStatus::ReadFailed:
            reportError(readErrorText(pass == 0 ? sourcePath_ : tempName, result.cause));
            failed_ = true;
            return Step::Stop;
        case PassStatus::InputShrank:
            reportError(sourceShrankText(pass == 0 ? sourcePath_ : tempName));
            failed_ = true;
            return Step::Stop;
        case PassStatus::WriteFailed:
            reportError(tempWriteErrorText(tempName, result.cause));
            failed_ = true;
            return Step::Stop;
        }
    }
    return Step::Go;
}

CFileJobThread::Step CFileJobThread::placeResult(std::int32_t rangeMaximum) {
    setRange(rangeMaximum);
    int cause = 0;
    // The result keeps the owner and permission bits of the file it replaces; a new file gets
    // those of any newly created file.
    int permissions = filePermissions(resolvedTarget_);
    if (permissions >= 0)
        copyOwnerIfPossible(tempFile, resolvedTarget_);
    else
        permissions = defaultNewFilePermissions();
    if (!setFilePermissions(tempFile, permissions, cause) || !syncFile(tempFile, cause)) {
        reportError(tempWriteErrorText(tempName, cause));
        failed_ = true;
        return Step::Stop;
    }
    if (checkpoint() == Step::Stop) return Step::Stop;
    if (!renameFile(tempName, resolvedTarget_, cause)) {
        // One device mounted twice: the work folder and the target share the filesystem but not
        // the mount, so the result is copied beside the target first.
        if (cause == EXDEV) return copyBesideTarget(rangeMaximum, permissions);
        reportError(createErrorText(targetPath_, cause));
        failed_ = true;
        return Step::Stop;
    }
    tempName.clear();
    tempFile.close();
    syncFolder(parentFolder(resolvedTarget_), cause);  // the rename is done; nothing to undo
    setPosition(rangeMaximum, true);
    return Step::Go;
}

CFileJobThread::Step CFileJobThread::copyBesideTarget(std::int32_t rangeMaximum, int permissions) {
    int cause = 0;
    std::string besideName;
    File beside = createUniqueTempFile(parentFolder(resolvedTarget_), besideName, cause);
    if (!beside.isOpen()) {
        reportError(createErrorText(targetPath_, cause));
        failed_ = true;
        return Step::Stop;
    }
    auto dropBeside = [&] {
        beside.close();
        int ignored = 0;
        removeFile(besideName, ignored);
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
            reportError(readErrorText(tempName, got == 0 ? EIO : cause));
            failed_ = true;
            dropBeside();
            return Step::Stop;
        }
        if (!writeAt(beside, buffer.get(), got, offset, cause)) {
            reportError(tempWriteErrorText(besideName, cause));
            failed_ = true;
            dropBeside();
            return Step::Stop;
        }
        offset += static_cast<std::int64_t>(got);
        setPosition(static_cast<std::int32_t>(std::min<std::int64_t>(offset / kCopyProgressUnit, rangeMaximum)));
    }
    secureWipe(buffer.get(), kCopyChunkBytes);
    copyOwnerIfPossible(beside, resolvedTarget_);
    if (!setFilePermissions(beside, permissions, cause) || !syncFile(beside, cause)) {
        reportError(tempWriteErrorText(besideName, cause));
        failed_ = true;
        dropBeside();
        return Step::Stop;
    }
    if (checkpoint() == Step::Stop) {
        dropBeside();
        return Step::Stop;
    }
    if (!renameFile(besideName, resolvedTarget_, cause)) {
        reportError(createErrorText(targetPath_, cause));
        failed_ = true;
        dropBeside();
        return Step::Stop;
    }
    syncFolder(parentFolder(resolvedTarget_), cause);
    setPosition(rangeMaximum, true);
    return Step::Go;
}

bool CFileJobThread::prepareKey(std::uint8_t direction, RijndaelKey& key, RijndaelIv& iv) {
    if (makeKey(&key, direction, cipher_.keyMaterial.c_str()) != kRijndaelOk) {
        reportCipherError(kMakeKeyError);
        return false;
    }
    if (cipherInit(&cipher_, cipher_.ivText.c_str()) != kRijndaelOk) {
        reportCipherError(kCipherInitError);
        return false;
    }
    iv = cipher_.iv;
    return true;
}

void CFileJobThread::finishAfterPasses(std::int64_t length, const char* completedText) {
    // A job onto its own source keeps it open, and locked, until the result replaces it.
    if (sameFile.load() == 0) sourceFile_.close();
    passesDone.store(1);
    if (checkpoint() == Step::Stop) return finish(JobOutcome::Cancelled);

    const std::int64_t chunks = length / 4096;
    if (placeResult(static_cast<std::int32_t>(chunks == 0 ? length : chunks)) == Step::Stop)
        return finish(stoppedOutcome());
    reportWarning(completedText);
    finish(JobOutcome::Completed);
}

JobOutcome CFileJobThread::stoppedOutcome() const { return failed_ ? JobOutcome::Failed : JobOutcome::Cancelled; }

void CFileJobThread::setRange(std::int32_t maximum) {
    rangeMaximum_ = std::max<std::int32_t>(maximum, 0);
    lastPosition_ = 0;
    lastReport_ = std::chrono::steady_clock::now();
    observer_.progressRange(rangeMaximum_);
    observer_.progressPosition(0);
}

void CFileJobThread::setPosition(std::int32_t position, bool force) {
    position = std::clamp<std::int32_t>(position, 0, rangeMaximum_);
    if (position == lastPosition_) return;
    auto now = std::chrono::steady_clock::now();
    if (!force && position != rangeMaximum_ && now - lastReport_ < kReportInterval) return;
    lastPosition_ = position;
    lastReport_ = now;
    observer_.progressPosition(position);
}

void CFileJobThread::finish(JobOutcome outcome) {
    tempFile.close();
    if (!tempName.empty()) {
        int ignored = 0;
        removeFile(tempName, ignored);
        tempName.clear();
    }
    sourceFile_.close();
    cipher_.clear();
    outcome_.store(outcome);
    observer_.jobEnded(kind_, outcome);
}

}  // namespace svk
