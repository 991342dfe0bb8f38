#include "jobs/file_job.h"

#include <cstring>

#include "jobs/job_messages.h"
#include "platform/core/folders.h"

namespace svk {

namespace {

// The target must be replaceable by a rename, so its folder has to be writable too.
bool targetFolderWritable(const std::string& targetPath, int& cause) {
    return folderWritable(parentFolder(resolvedPath(targetPath)), cause);
}

}  // namespace

bool FileJob::PrecheckFileJob() {
    int cause = 0;
    if (sourcePath != targetPath) {
        sourceFile = openExclusive(sourcePath, FileAccess::Read, cause);
        if (!sourceFile.isOpen()) {
            reportError(openErrorText(sourcePath, cause));
            return false;
        }
        // An existing target is only tested, not emptied: it is replaced when the job has its
        // complete result, so a cancelled or failed job leaves it as it was.
        bool existed = fileExists(targetPath);
        targetFile = existed ? openExistingForWriting(targetPath, cause) : createNewFile(targetPath, cause);
        bool writable = targetFile.isOpen();
        targetFile.close();
        if (writable && !existed) removeFile(targetPath, cause);
        if (writable) writable = targetFolderWritable(targetPath, cause);
        if (!writable) {
            reportError(openErrorText(targetPath, cause));
            sourceFile.close();
            return false;
        }
    } else {
        sourceFile = openExclusive(sourcePath, FileAccess::ReadWrite, cause);
        if (!sourceFile.isOpen() || !targetFolderWritable(sourcePath, cause)) {
            reportError(openErrorText(sourcePath, cause));
            sourceFile.close();
            return false;
        }
    }
    std::int64_t length = fileLength(sourceFile, cause);
    if (length < 0) {
        reportError(openErrorText(sourcePath, cause));
        sourceFile.close();
        return false;
    }
    if (length > kMaxFileJobBytes) {
        reportError(tooLargeText(sourcePath));
        sourceFile.close();
        return false;
    }
    return true;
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
