/*
 * Delivers the termination signals and the session manager's commit-data request as one Qt signal.
 * The constructor installs a handler for the three signals. The handler writes the signal number
 * as one byte to a nonblocking socket pair, and a QSocketNotifier watches the read end.
 * onSignalByte drains that end on the event loop and emits sessionEnding. The destructor restores
 * default handling before it closes both ends.
 */
#include "platform/qt/session_end.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>

namespace svk::platform {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// A signal handler can reach nothing but a global: the write end of the watcher's pipe.
std::atomic<int> g_signalWriteFd{-1};

// Does only async-signal-safe work: an atomic load and a write. errno is saved and restored so the
// interrupted code never sees the write's error.
extern "C" void onTerminationSignal(int signalNumber) {
    const int savedErrno = errno;
    const int fd = g_signalWriteFd.load();
    if (fd >= 0) {
        const char byte = static_cast<char>(signalNumber);
        [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
    }
    errno = savedErrno;
}

}  // namespace

SessionEndWatcher::SessionEndWatcher(QObject* parent) : QObject(parent) {
    // If the global write end is already set, or socketpair fails, notifier_ stays null and
    // active() is false. In that case only the commit-data request is passed on.
    if (g_signalWriteFd.load() < 0 && socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds_) == 0) {
        g_signalWriteFd.store(fds_[1]);
        notifier_ = new QSocketNotifier(fds_[0], QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &SessionEndWatcher::onSignalByte);
        struct sigaction action {};
        action.sa_handler = onTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int signalNumber : kSignals) sigaction(signalNumber, &action, nullptr);
    }
    // The manager's own handling runs first; the program ends afterwards, from the event loop.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this, &SessionEndWatcher::sessionEnding,
                Qt::QueuedConnection);
}

SessionEndWatcher::~SessionEndWatcher() {
    // A watcher that installed no handlers leaves the signals and the global alone, so it cannot
    // undo another watcher's setup.
    if (notifier_ == nullptr) return;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : kSignals) sigaction(signalNumber, &action, nullptr);
    g_signalWriteFd.store(-1);
    close(fds_[0]);
    close(fds_[1]);
}

void SessionEndWatcher::onSignalByte() {
    char buffer[16];
    bool any = false;
    while (read(fds_[0], buffer, sizeof buffer) > 0) any = true;
    if (any) emit sessionEnding();
}

}  // namespace svk::platform
