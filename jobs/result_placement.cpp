#include "jobs/result_placement.h"

#include <algorithm>
#include <cerrno>
#include <memory>

#include "cipher/secure_wipe.h"
#include "jobs/job_messages.h"
#include "platform/core/folders.h"

namespace svk {

namespace {
constexpr std::size_t kCopyChunkBytes = 1024 * 1024;
// The flush of the result is shown in pieces of this size.
constexpr std::int64_t kFlushPieceBytes = 8 * 1024 * 1024;
}  // namespace

ResultPlacement::ResultPlacement(ReplacementTarget& target, const std::string& targetPath, std::string applicationData,
                                 JobKind kind, int sourcePermissions)
    : target_(target), targetPath_(targetPath), applicationData_(std::move(applicationData)), kind_(kind),
      sourcePermissions_(sourcePermissions) {}

void ResultPlacement::stage(std::int64_t steps) {
    stageSteps_ = std::max<std::int64_t>(steps, 0);
    steps_->stage(stageSteps_);
}

void ResultPlacement::position(std::int64_t done, bool force) { steps_->position(done, force); }

void ResultPlacement::discard() {
    tempFile.close();
    if (!tempName.empty()) {
        int ignored = 0;
        removeInFolder(tempFolderFile(), tempName, ignored);
        tempName.clear();
    }
}

bool ResultPlacement::createTempFile() {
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

std::string ResultPlacement::tempLabel() const {
    return tempName.empty() ? tempFolder : pathInFolder(tempFolder, tempName);
}

const File& ResultPlacement::tempFolderFile() const { return workFolder_.isOpen() ? workFolder_ : target_.folder(); }

ResultPlacement::Step ResultPlacement::place(const Steps& steps) {
    steps_ = &steps;
    int lengthCause = 0;
    // The flush counts its bytes, piece by piece, and so does a copy beside the target; the
    // rename is a moment.
    const std::int64_t length = fileLength(tempFile, lengthCause);
    stage(std::max<std::int64_t>(length, 1));
    int cause = 0;
    if (!flushInPieces(length)) return Step::Stop;
    // The result keeps the owner of the file it replaces.
    const FileIdentity& replaced = target_.seen();
    const int permissions = resultPermissions();
    copyOwnerIfPossible(tempFile, replaced);
    if (!setFilePermissions(tempFile, permissions, cause) || !syncFile(tempFile, cause)) {
        reportError(tempWriteErrorText(targetPath_, tempFolder, cause));
        failed_ = true;
        return Step::Stop;
    }
    if (!steps_->proceed()) return Step::Stop;
    if (moveIntoPlace(tempFile, tempFolderFile(), tempName, false, permissions) == Step::Stop)
        return Step::Stop;
    tempName.clear();
    tempFile.close();
    return Step::Go;
}

bool ResultPlacement::flushInPieces(std::int64_t length) {
    for (std::int64_t offset = 0; offset < length;) {
        if (!steps_->proceed()) return false;
        const std::int64_t piece = std::min<std::int64_t>(kFlushPieceBytes, length - offset);
        int cause = 0;
        // Where the filesystem cannot, the whole flush below does it at once.
        if (!syncFileRange(tempFile, offset, piece, cause)) return true;
        offset += piece;
        position(offset, false);
    }
    return true;
}

int ResultPlacement::resultPermissions() const {
    const FileIdentity& replaced = target_.seen();
    if (kind_ != JobKind::Decryption || sourcePermissions_ < 0)
        return replaced.exists ? replaced.permissions : defaultNewFilePermissions();
    if (!replaced.exists) return copyPermissions(sourcePermissions_);
    // In place the source is the file replaced, and this keeps its bits.
    return replaced.permissions & ~(0077 & ~sourcePermissions_);
}

ResultPlacement::Step ResultPlacement::moveIntoPlace(const File& file, const File& folder, const std::string& name,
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

ResultPlacement::Step ResultPlacement::placed() {
    int cause = 0;
    syncFile(target_.folder(), cause);  // the rename is done; nothing to undo
    position(stageSteps_, true);
    return Step::Go;
}

ResultPlacement::Step ResultPlacement::copyBesideTarget(int permissions) {
    int cause = 0;
    std::string besideName;
    File beside = createTemporaryFileIn(target_.folder(), besideName, cause);
    if (!beside.isOpen()) {
        reportError(createErrorText(targetPath_, cause));
        failed_ = true;
        return Step::Stop;
    }
    auto dropBeside = [&] {
        beside.close();
        int ignored = 0;
        if (!besideName.empty()) removeInFolder(target_.folder(), besideName, ignored);
    };
    std::int64_t length = fileLength(tempFile, cause);
    std::unique_ptr<char[]> buffer(new char[kCopyChunkBytes]);
    for (std::int64_t offset = 0; offset < length;) {
        if (!steps_->proceed()) {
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
            reportError(tempWriteErrorText(targetPath_, target_.folderPath(), cause));
            failed_ = true;
            dropBeside();
            return Step::Stop;
        }
        offset += static_cast<std::int64_t>(got);
        // The rename that follows is the step's last bit.
        position(std::min(offset, stageSteps_ - 1), false);
    }
    secureWipe(buffer.get(), kCopyChunkBytes);
    copyOwnerIfPossible(beside, target_.seen());
    if (!setFilePermissions(beside, permissions, cause) || !syncFile(beside, cause)) {
        reportError(tempWriteErrorText(targetPath_, target_.folderPath(), cause));
        failed_ = true;
        dropBeside();
        return Step::Stop;
    }
    if (!steps_->proceed()) {
        dropBeside();
        return Step::Stop;
    }
    return moveIntoPlace(beside, target_.folder(), besideName, true, permissions);
}

}  // namespace svk
