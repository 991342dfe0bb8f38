#include "jobs/file_job.h"

#include <cerrno>
#include <cstring>

#include "cipher/secure_wipe.h"
#include "jobs/job_messages.h"

namespace svk {

std::string fileCheckText(const FileCheck& check) {
    switch (check.status) {
    case FileCheckStatus::Ok:
        return {};
    case FileCheckStatus::SourceNotOpened:
    case FileCheckStatus::TargetRefused:
    case FileCheckStatus::SourceNotSized:
        return openErrorText(check.path, check.cause);
    case FileCheckStatus::TooLarge:
        return tooLargeText(check.path);
    }
    return {};
}

FileJob::~FileJob() { secureWipe(headerText); }

std::optional<FileJob> PrecheckFileJob(const std::string& sourcePath, const std::string& targetPath,
                                               FileCheck& check) {
    check = FileCheck{};
    FileJob job;
    job.sourcePath_ = sourcePath;
    job.targetPath_ = targetPath;
    int cause = 0;
    const bool inPlace = sourcePath == targetPath;
    job.source_ = openExclusive(sourcePath, inPlace ? FileAccess::ReadWrite : FileAccess::Read, cause);
    if (!job.source_.isOpen()) {
        check = {FileCheckStatus::SourceNotOpened, cause, sourcePath};
        return std::nullopt;
    }
    // An existing target is only tested, not emptied: it is replaced when the job has its
    // complete result, so a cancelled or failed job leaves it as it was. Its folder stays open
    // from now on, so that a link or folder renamed in its path cannot redirect the result.
    bool targetOk = job.target_.pin(targetPath, cause) && job.target_.writable(cause);
    if (targetOk && inPlace && !job.target_.seen().sameFileAs(identityOf(job.source_))) {
        cause = ESTALE;  // the name was changed between the two looks
        targetOk = false;
    }
    if (!targetOk) {
        check = {FileCheckStatus::TargetRefused, cause, targetPath};
        return std::nullopt;
    }
    const std::int64_t length = fileLength(job.source_, cause);
    if (length < 0) {
        check = {FileCheckStatus::SourceNotSized, cause, sourcePath};
        return std::nullopt;
    }
    if (length > kMaxFileJobBytes) {
        check = {FileCheckStatus::TooLarge, 0, sourcePath};
        return std::nullopt;
    }
    return job;
}

bool FileJob::replacesSource() const {
    return sourcePath_ == targetPath_ ||
           (source_.isOpen() && target_.seen().sameFileAs(identityOf(source_)));
}

bool FileJob::replacesExistingFile() const { return replacesSource() || target_.seen().exists; }

bool FileJob::retargetToNewFile(const std::string& path, FileCheck& check) {
    check = FileCheck{};
    ReplacementTarget target;
    int cause = 0;
    bool ok = target.pin(path, cause) && target.writable(cause);
    if (ok && target.seen().exists) {
        cause = EEXIST;  // taken since it was chosen
        ok = false;
    }
    if (!ok) {
        check = {FileCheckStatus::TargetRefused, cause, path};
        return false;
    }
    target_.release();
    target_ = std::move(target);
    if (intendedTargetPath_.empty()) intendedTargetPath_ = targetPath_;
    targetPath_ = path;
    return true;
}

std::int64_t FileJob::otherNamesOfSource() const {
    const FileIdentity source = identityOf(source_);
    return source.exists ? source.links - 1 : 0;
}

std::string FileJob::ReadFileHeader() const {
    char buffer[kFileHeaderLimit];
    std::size_t got = 0;
    int cause = 0;
    if (!source_.isOpen() || !readAt(source_, buffer, sizeof buffer, 0, got, cause)) return {};
    const void* zero = std::memchr(buffer, 0, got);
    std::size_t length = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - buffer) : got;
    return std::string(buffer, length);
}

}  // namespace svk
