#pragma once
// The update check: one HTTP/1.0 request for the version file over a TCP socket, polled every
// 100 ms so that a cancellation is seen quickly, reported as a growing status text, and ended by
// the verdict on the running version. It only informs; nothing is downloaded or installed.
//
// Threads: UpdateChecker runs the check on a thread of its own. That thread writes the status
// text (under a lock) and calls `notify` after every change, without waiting for anybody; the
// owner reads the text with status() whenever it likes. start(), cancel(), wait() and the
// destructor belong to the owner's thread. cancel() waits for the thread: it leaves its loop at
// the next poll, but resolving the name can keep it for as long as the resolver takes.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace svk {

// A check ends with a status, never hangs: at most this long in all (after the name resolved), and
// at most this long without a byte from the server (a silent or trickling server).
inline constexpr std::chrono::milliseconds kUpdateDeadline{30000};
inline constexpr std::chrono::milliseconds kUpdateIdleLimit{10000};

// Where the check goes and what its texts name.
struct UpdateCheckSettings {
    std::string serverName;      // resolved and connected to; empty: no update server is configured
    std::uint16_t port = 80;
    std::string requestHost;     // in the request's URL and its Host header (empty: the server name)
    std::string webAddress;      // the maker's web address, shown in the texts (empty: the request host)
    std::string productName;     // the program's name in the texts
    std::string configPath;      // where an update server is set, named when none is
    std::chrono::milliseconds deadline = kUpdateDeadline;
    std::chrono::milliseconds idleLimit = kUpdateIdleLimit;
};

inline constexpr char kVersionFilePath[] = "/www/download/silvervaultkeeperstudio/Version.Txt";
// The wait between looks at the cancellation request.
inline constexpr int kUpdatePollMs = 100;
// A longer response is cut here and read as if the server had closed: a hostile or broken
// server cannot fill the memory.
inline constexpr std::size_t kMaxUpdateResponse = 1u << 20;

// The request, exactly as sent.
std::string updateRequestText(const std::string& requestHost);

// The status text shared by the checking thread and its reader.
class UpdateStatus {
public:
    std::string text() const;
    void set(std::string text);
    void append(const std::string& more);

private:
    mutable std::mutex mutex_;
    std::string text_;
};

// Called on the checking thread after the status changed; finished on the last call.
using UpdateNotify = std::function<void(bool finished)>;

// The whole check on the calling thread. The final status is in `status` when it returns.
// `runningVersionNote` (optional) receives the note addressed to the running version.
void runUpdateCheck(const UpdateCheckSettings& settings, UpdateStatus& status, const std::atomic<bool>& cancel,
                    const UpdateNotify& notify, std::string* runningVersionNote = nullptr);

// Called on the checking thread like UpdateNotify, with the number start() gave the check, so
// that a message of an earlier check is told from one of the current check.
using UpdateCheckerNotify = std::function<void(bool finished, int checkNumber)>;

class UpdateChecker {
public:
    explicit UpdateChecker(UpdateCheckerNotify notify);
    ~UpdateChecker();  // cancels a running check and waits for it
    UpdateChecker(const UpdateChecker&) = delete;
    UpdateChecker& operator=(const UpdateChecker&) = delete;

    // Starts a check unless one runs: its number (1, 2, ...), or 0 when one runs.
    int start(UpdateCheckSettings settings);
    // True from start() until the thread has posted "finished" (or was cancelled and waited for).
    bool running() const { return running_.load(); }
    // Sets the cancellation request and waits for the thread; nothing when none runs.
    void cancel();
    // Waits for a thread that has finished (after its last notification), freeing it.
    void wait();

    std::string status() const { return status_.text(); }
    // The note of the version file's record for the running version, after a check.
    std::string runningVersionNote() const;

private:
    UpdateCheckerNotify notify_;
    UpdateStatus status_;
    int checks_ = 0;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> running_{false};
    mutable std::mutex noteMutex_;
    std::string note_;
    std::thread thread_;
};

}  // namespace svk
