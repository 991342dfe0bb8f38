#include "jobs/file_job.h"

#include <cerrno>
#include <cstring>

#include "jobs/job_messages.h"

namespace svk {

bool FileJob::PrecheckFileJob() {
    int cause = 0;
    const bool inPlace = sourcePath == targetPath;
    sourceFile = openExclusive(sourcePath, inPlace ? FileAccess::ReadWrite : FileAccess::Read, cause);
    if (!sourceFile.isOpen()) {
        reportError(openErrorText(sourcePath, cause));
        return false;
    }
    // An existing target is only tested, not emptied: it is replaced when the job has its
    // complete result, so a cancelled or failed job leaves it as it was. Its folder stays open
    // from now on, so that a link or folder renamed in its path cannot redirect the result.
    bool targetOk = target.pin(targetPath, cause) && target.writable(cause);
    if (targetOk && inPlace && !target.seen().sameFileAs(identityOf(sourceFile))) {
        cause = ESTALE;  // the name was changed between the two looks
        targetOk = false;
    }
    if (!targetOk) {
        reportError(openErrorText(targetPath, cause));
        sourceFile.close();
        target.release();
        return false;
    }
    std::int64_t length = fileLength(sourceFile, cause);
    if (length < 0) {
        reportError(openErrorText(sourcePath, cause));
        sourceFile.close();
        target.release();
        return false;
    }
    if (length > kMaxFileJobBytes) {
        reportError(tooLargeText(sourcePath));
        sourceFile.close();
        target.release();
        return false;
    }
    return true;
}

std::int64_t FileJob::otherNamesOfSource() const {
    const FileIdentity source = identityOf(sourceFile);
    return source.exists ? source.links - 1 : 0;
}

std::string FileJob::ReadFileHeader() {
    char buffer[kFileHeaderLimit];
    std::size_t got = 0;
    int cause = 0;
    if (!sourceFile.isOpen() || !readAt(sourceFile, buffer, sizeof buffer, 0, got, cause)) return {};
    const void* zero = std::memchr(buffer, 0, got);
    std::size_t length = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - buffer) : got;
    return std::string(buffer, length);
}

}  // namespace svk
