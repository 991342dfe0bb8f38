/*
 * Takes an exclusive lock on the lock file of a data folder, retrying every 20 ms until a
 * deadline, and builds the messages shown when the lock is not held.
 */
#include "store/data_folder_lock.h"

#include <cerrno>
#include <thread>

#include "platform/core/folders.h"

namespace svk {

DataFolderLock::Outcome DataFolderLock::take(const std::string& dataFolder, std::chrono::milliseconds wait,
                                             int& cause) {
    // A lock already held is given up first. file_ is set only on success, so held() is false
    // after Busy or Failed.
    release();
    File file = openLockFile(pathInFolder(dataFolder, kDataFolderLockName), /*create=*/true, cause);
    if (!file.isOpen()) return Outcome::Failed;
    if (!isRegularFile(file, cause)) return Outcome::Failed;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (tryLockFile(file, LockKind::Exclusive, cause)) break;
        // Only a lock held elsewhere is retried; any other error fails at once.
        if (cause != EWOULDBLOCK) return Outcome::Failed;
        // The deadline is checked after a try, so a wait of 0 makes exactly one attempt.
        if (std::chrono::steady_clock::now() >= deadline) return Outcome::Busy;
        // Writers hold the lock for the few milliseconds of a read and a save.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    file_ = std::move(file);
    return Outcome::Held;
}

std::string dataFolderNotLockedText(const std::string& dataFolder, DataFolderLock::Outcome outcome, int cause) {
    if (outcome == DataFolderLock::Outcome::Busy)
        return "Another program is changing the settings or stored passwords in \"" + dataFolder + "\".";
    return "The data folder \"" + dataFolder + "\" could not be locked (\"" + kDataFolderLockName +
           "\", open error " + std::to_string(cause) + ").";
}

std::string notSavedWithoutLockText(const std::string& dataFolder) {
    return "Not saved: this run does not hold the lock of the data folder \"" + dataFolder +
           "\", and saving could lose another program's change there.";
}

}  // namespace svk
