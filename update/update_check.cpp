/*
 * Runs the update check: an HTTP/1.0 GET for the version file goes over a TCP socket polled in
 * short waits, and the response becomes the shared status text. Check holds one attempt's socket,
 * response buffer and timers. run() goes through configuration, resolving, connecting, exchange()
 * and readRest(), reporting each stage by writing UpdateStatus and calling notify. UpdateChecker
 * runs one Check at a time on its own thread, numbers the checks, and copies the running-version
 * note under a lock at the final notification.
 */
#include "update/update_check.h"

#include <algorithm>
#include <optional>

#include "platform/core/tcp_client.h"
#include "update/update_texts.h"

namespace svk {

// The request line carries the absolute URL, and the Host header repeats the host; the empty line
// at the end closes the headers.
std::string updateRequestText(const std::string& requestHost) {
    return "GET http://" + requestHost + kVersionFilePath + " HTTP/1.0\r\n"
           "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
           "User-Agent: Mozilla/4.0\r\n"
           "Host: " + requestHost + "\r\n"
           "Pragma: no-cache\r\n"
           "\r\n";
}

std::string UpdateStatus::text() const {
    std::lock_guard lock(mutex_);
    return text_;
}

void UpdateStatus::set(std::string text) {
    std::lock_guard lock(mutex_);
    text_ = std::move(text);
}

void UpdateStatus::append(const std::string& more) {
    std::lock_guard lock(mutex_);
    text_ += more;
}

namespace {

using Clock = std::chrono::steady_clock;

// The request host and web address default to the server's name: naming the server is enough.
UpdateCheckSettings completed(UpdateCheckSettings settings) {
    // requestHost is filled first so that webAddress can fall back to it and, through it, to the
    // server name.
    if (settings.requestHost.empty()) settings.requestHost = settings.serverName;
    if (settings.webAddress.empty()) settings.webAddress = settings.requestHost;
    return settings;
}

// One check: the socket, the response and the reporting.
class Check {
public:
    Check(const UpdateCheckSettings& settings, UpdateStatus& status, const std::atomic<bool>& cancel,
          const UpdateNotify& notify)
        : settings_(completed(settings)), status_(status), cancel_(cancel), notify_(notify) {}

    void run(std::string* runningVersionNote) {
        // Cleared at once, so an early return leaves no note from an earlier check.
        if (runningVersionNote != nullptr) runningVersionNote->clear();
        // Every return path below sets or appends its text and then posts finished=true, so the
        // caller always gets a last notification.
        if (settings_.serverName.empty()) {
            set(updateNotConfiguredText(settings_.configPath));
            post(true);
            return;
        }
        set(updateCheckingText(settings_.productName));
        post(false);
        if (!socket_.open()) {
            set(updateCannotConnectText(settings_.webAddress));
            post(true);
            return;
        }
        // Resolving runs before the connecting line is shown and does not look at cancel; an empty
        // result falls through to the same cannot-connect text as a failed connect.
        const std::optional<NetworkAddress> address = resolveLastAddress(settings_.serverName);
        set(updateConnectingLine(settings_.webAddress));
        post(false);
        // Any result but Failed, such as a connect still in progress, goes on to exchange(), which
        // learns of the connection from the socket's notifications.
        if (!address || socket_.connect(*address, settings_.port) == SocketResult::Failed) {
            append(updateCannotConnectText(settings_.webAddress));
            post(true);
            return;
        }
        // The limits count from here: resolving the name cannot be interrupted.
        start_ = lastHeard_ = Clock::now();
        exchange();
        readRest();
        socket_.close();
        // The verdict starts from the text shown so far, so failure texts follow the progress
        // lines, while a successful verdict replaces them.
        std::string status = status_.text();
        concludeUpdateStatus(status, response_, settings_.productName, settings_.webAddress, kProductVersion,
                             runningVersionNote);
        set(std::move(status));
        post(true);
    }

private:
    bool cancelled() const { return cancel_.load(); }
    void set(std::string text) { status_.set(std::move(text)); }
    void append(const std::string& more) { status_.append(more); }
    void post(bool finished) {
        if (notify_) notify_(finished);
    }
    bool full() const { return response_.size() >= kMaxUpdateResponse; }

    // True, after saying why, once the server has been silent or the check has run too long.
    bool outOfTime() {
        if (timedOut_) return true;
        const Clock::time_point now = Clock::now();
        // The idle limit is tested first, so when both limits have passed only the idle line is
        // written.
        const char* why = now - lastHeard_ >= settings_.idleLimit ? kUpdateIdleLine
                          : now - start_ >= settings_.deadline   ? kUpdateDeadlineLine
                                                                 : nullptr;
        if (why == nullptr) return false;
        timedOut_ = true;
        append(why);
        post(false);
        return true;
    }
    // A wait of at most one poll, shortened so that no limit is overrun by much.
    int pollMs() const {
        const Clock::time_point now = Clock::now();
        // The time left under the nearer limit, clamped to 1..kUpdatePollMs: 50 ms left gives a 50
        // ms wait, and a limit already passed gives 1.
        const auto left = std::min(settings_.idleLimit - (now - lastHeard_), settings_.deadline - (now - start_));
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(left).count();
        return static_cast<int>(std::clamp<long long>(ms, 1, kUpdatePollMs));
    }

    // Polls the socket until it closes, fails, runs out of time or the check is cancelled.
    void exchange() {
        bool leave = false;
        while (!leave && !cancelled() && !outOfTime()) {
            const std::optional<SocketNotifications> n = socket_.waitForNotifications(pollMs());
            if (!n) continue;
            if (n->error != 0) {
                append(kUpdateCannotConnectLines);
                post(false);
                break;
            }
            // One notification may report connected and data together, so both branches can run in
            // the same pass.
            if (n->connected) {
                append(kUpdateConnectedLine);
                post(false);
                append(kUpdateGettingInformationLine);
                post(false);
                if (!sendRequest()) {
                    append(kUpdateErrorLine);
                    post(false);
                    leave = true;
                }
            }
            if (n->data && !receiveOnce()) {
                append(kUpdateCannotConnectLines);
                post(false);
                leave = true;
            }
            if (n->closed || full()) leave = true;
        }
    }

    bool sendRequest() {
        const std::string request = updateRequestText(settings_.requestHost);
        std::size_t at = 0;
        while (at < request.size() && !cancelled() && !outOfTime()) {
            std::size_t sent = 0;
            const SocketResult r = socket_.send(std::string_view(request).substr(at), sent);
            if (r == SocketResult::Failed) return false;
            // at advances by whatever sent reports, so a partial send resumes at the first unsent
            // byte.
            if (r == SocketResult::WouldBlock) socket_.waitUntilReady(true, pollMs());
            at += sent;
        }
        return true;
    }

    // One receive of up to 8 KiB (less when the bound is near).
    bool receiveOnce() {
        char buffer[8192];
        // room is at least 1 here: the exchange loop leaves as soon as full() holds.
        const std::size_t room = std::min(sizeof buffer, kMaxUpdateResponse - response_.size());
        while (!cancelled() && !outOfTime()) {
            std::size_t got = 0;
            const SocketResult r = socket_.receive(buffer, room, got);
            if (r == SocketResult::Failed) return false;
            if (r == SocketResult::Done) {
                response_.append(buffer, got);
                // Only received bytes restart the idle limit; a Done with zero bytes does not.
                if (got > 0) lastHeard_ = Clock::now();
                return true;
            }
            socket_.waitUntilReady(false, pollMs());
        }
        return true;
    }

    // What the socket still holds after the loop, up to the bound.
    void readRest() {
        // Runs without the time limits, stopping at the first receive that is not Done or brings
        // no bytes, or at the response bound.
        char buffer[8192];
        while (!cancelled() && !full()) {
            std::size_t got = 0;
            const std::size_t room = std::min(sizeof buffer, kMaxUpdateResponse - response_.size());
            if (socket_.receive(buffer, room, got) != SocketResult::Done || got == 0) break;
            response_.append(buffer, got);
        }
    }

    const UpdateCheckSettings settings_;
    UpdateStatus& status_;
    const std::atomic<bool>& cancel_;
    const UpdateNotify& notify_;
    TcpClient socket_;
    std::string response_;
    Clock::time_point start_, lastHeard_;
    bool timedOut_ = false;
};

}  // namespace

void runUpdateCheck(const UpdateCheckSettings& settings, UpdateStatus& status, const std::atomic<bool>& cancel,
                    const UpdateNotify& notify, std::string* runningVersionNote) {
    Check(settings, status, cancel, notify).run(runningVersionNote);
}

UpdateChecker::UpdateChecker(UpdateCheckerNotify notify) : notify_(std::move(notify)) {}

UpdateChecker::~UpdateChecker() { cancel(); }

int UpdateChecker::start(UpdateCheckSettings settings) {
    // A running check is refused with 0. A finished thread is joined first, since assigning to a
    // joinable std::thread would terminate the program.
    if (running_.load()) return 0;
    wait();
    cancel_.store(false);
    running_.store(true);
    const int number = ++checks_;
    // The settings are moved into the thread. note lives on the thread's stack and is copied to
    // note_ only at the finished call, under noteMutex_.
    thread_ = std::thread([this, number, settings = std::move(settings)] {
        std::string note;
        runUpdateCheck(settings, status_, cancel_, [this, number, &note](bool finished) {
            if (finished) {
                std::lock_guard lock(noteMutex_);
                note_ = note;
                // Not running any more once the last word is out: a new start may follow at once.
                running_.store(false);
            }
            // notify_ runs on the checking thread with this check's number, which the owner
            // compares with the number start() returned.
            if (notify_) notify_(finished, number);
        }, &note);
    });
    return number;
}

void UpdateChecker::cancel() {
    cancel_.store(true);
    wait();
    running_.store(false);
}

void UpdateChecker::wait() {
    if (thread_.joinable()) thread_.join();
}

std::string UpdateChecker::runningVersionNote() const {
    std::lock_guard lock(noteMutex_);
    return note_;
}

}  // namespace svk
