#pragma once
// Turns the ways a desktop session ends a program into one signal: the session manager's request
// to save (commit data), and SIGTERM, SIGHUP and SIGINT. The signals reach the event loop through
// a self-pipe, so the handler itself only writes one byte.
#include <QObject>

class QSocketNotifier;

namespace svk::platform {

class SessionEndWatcher : public QObject {
    Q_OBJECT
public:
    // Installs the signal handlers; at most one watcher exists at a time.
    explicit SessionEndWatcher(QObject* parent = nullptr);
    // Restores the default handling of the three signals.
    ~SessionEndWatcher() override;
    SessionEndWatcher(const SessionEndWatcher&) = delete;
    SessionEndWatcher& operator=(const SessionEndWatcher&) = delete;

    bool active() const { return notifier_ != nullptr; }

signals:
    // Emitted on the event loop, after the session manager's own handling has run.
    void sessionEnding();

private:
    void onSignalByte();

    int fds_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace svk::platform
