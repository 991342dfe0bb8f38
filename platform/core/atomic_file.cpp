#include "platform/core/atomic_file.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/core/folders.h"

namespace svk {

namespace {

std::string baseNameOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The failure a test asked for: replacements still to succeed (-1: none is failed), and the cause.
struct InjectedFailure {
    int succeeding = -1;
    int error = 0;
    int failures = 0;
    bool once = false;
};
thread_local InjectedFailure injectedFailure;

bool injectedFailureDue(int& cause) {
    InjectedFailure& f = injectedFailure;
    if (f.succeeding < 0) return false;
    if (f.succeeding > 0) {
        --f.succeeding;
        return false;
    }
    ++f.failures;
    cause = f.error;
    if (f.once) f.succeeding = -1;
    return true;
}

}  // namespace

AtomicWriteFailureForTests::AtomicWriteFailureForTests(int succeeding, int error, bool once) {
    injectedFailure = {succeeding, error, 0, once};
}
AtomicWriteFailureForTests::~AtomicWriteFailureForTests() { injectedFailure = {}; }
int AtomicWriteFailureForTests::failures() const { return injectedFailure.failures; }

AtomicFileWriter::AtomicFileWriter(const std::string& targetPath, int permissions)
    : targetPath_(replacementPath(targetPath)), permissions_(permissions) {}

AtomicFileWriter::~AtomicFileWriter() {
    file_.close();
    if (!committed_ && !tempPath_.empty()) {
        int ignored = 0;
        removeFile(tempPath_, ignored);
    }
}

bool AtomicFileWriter::fail(int error) {
    error_ = error != 0 ? error : EIO;
    return false;
}

bool AtomicFileWriter::open() {
    int cause = 0;
    file_ = createUniqueFile(parentFolder(targetPath_), "." + baseNameOf(targetPath_) + ".", "", tempPath_, cause);
    if (!file_.isOpen()) return fail(cause);
    if (permissions_ != kKeepPermissions) return setFilePermissions(file_, permissions_, cause) || fail(cause);
    // A regular file keeps its permission bits; a new one stays readable by its owner only.
    struct stat st {};
    if (::stat(targetPath_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) setFilePermissions(file_, st.st_mode & 07777, cause);
    return true;
}

bool AtomicFileWriter::write(std::string_view bytes) {
    if (!file_.isOpen()) return fail(EBADF);
    int cause = 0;
    return writeAll(file_, bytes, cause) || fail(cause);
}

bool AtomicFileWriter::commit() {
    if (!file_.isOpen()) return fail(EBADF);
    int cause = 0;
    // close() reports late write errors of some file systems (network ones).
    if (!syncFile(file_, cause) || !file_.close(cause)) return fail(cause);
    if (injectedFailureDue(cause)) return fail(cause);
    if (!renameFile(tempPath_, targetPath_, cause)) return fail(cause);
    committed_ = true;
    syncFolder(parentFolder(targetPath_), cause);  // some file systems refuse; the rename has happened
    return true;
}

int writePinnedFileAtomically(const ReplacementTarget& target, std::string_view bytes, int permissions) {
    int cause = 0;
    std::string name;
    File file = createTemporaryFileIn(target.folder(), name, cause);
    if (!file.isOpen()) return cause;
    auto fail = [&](int error) {
        file.close();
        int ignored = 0;
        if (!name.empty()) removeInFolder(target.folder(), name, ignored);
        return error == ESTALE ? EEXIST : error;
    };
    if (!setFilePermissions(file, permissions, cause) || !writeAll(file, bytes, cause) || !syncFile(file, cause))
        return fail(cause);
    const bool replaces = target.seen().exists;
    if (name.empty()) {
        // Nothing to replace: the name is given in one step, and only while it is still free.
        if (!replaces) {
            if (!nameUnnamedFile(file, target.folder(), target.name(), cause)) return cause;
            syncFile(target.folder(), cause);
            return 0;
        }
        // Else named beside the file it replaces for the instant before the rename.
        std::string beside;
        for (int attempt = 0; attempt < 100 && beside.empty(); ++attempt) {
            const std::string candidate = temporaryFileName();
            if (nameUnnamedFile(file, target.folder(), candidate, cause)) beside = candidate;
            else if (cause != EEXIST) return fail(cause);
        }
        if (beside.empty()) return fail(cause);
        name = beside;
    }
    if (!file.close(cause)) return fail(cause);
    if (!target.unchanged(cause) ||
        !renameInFolders(target.folder(), name, target.folder(), target.name(), !replaces, cause))
        return fail(cause);
    syncFile(target.folder(), cause);  // the rename is done; nothing to undo
    return 0;
}

int writeFileAtomically(const std::string& path, std::string_view bytes, int permissions) {
    AtomicFileWriter writer(path, permissions);
    if (!writer.open() || !writer.write(bytes) || !writer.commit()) return writer.error();
    return 0;
}

}  // namespace svk
