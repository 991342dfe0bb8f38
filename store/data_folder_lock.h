#pragma once
// The lock of a data folder. Whoever changes settings.dat or forms.dat holds it from reading them
// to the rename of its last save, so two writers (two command-line runs, or one beside the
// desktop program) never each save a list that lacks the other's change. It is an exclusive
// advisory lock on "forms.dat.lock" beside forms.dat. The file stays after use: removing a lock
// file races with the next process that opens it. The lock ends with its holder, also when that
// is killed. Readers that change nothing do not take it: every save is an atomic rename.
#include <chrono>
#include <string>

#include "platform/core/files.h"

namespace svk {

inline constexpr char kDataFolderLockName[] = "forms.dat.lock";

class DataFolderLock {
public:
    enum class Outcome { Held, Busy, Failed };

    DataFolderLock() = default;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Takes the lock of `dataFolder`, trying again until `wait` has passed. Busy: another process
    // held it all that time. Failed: the lock file could not be opened or locked (`cause` is the
    // errno value; a symbolic link or anything but a regular file is refused).
    Outcome take(const std::string& dataFolder, std::chrono::milliseconds wait, int& cause);
    bool held() const { return file_.isOpen(); }
    void release() { file_.close(); }

private:
    File file_;
};

// Why a writer did not get the lock: busy all the time it waited, or not to be had at all.
std::string dataFolderNotLockedText(const std::string& dataFolder, DataFolderLock::Outcome outcome, int cause);
// A save refused because the lock is not held.
std::string notSavedWithoutLockText(const std::string& dataFolder);

}  // namespace svk
