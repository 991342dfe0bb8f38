#pragma once
// One running instance per user, and the channel through which a second launch reaches it.
//
// The first instance holds an exclusive lock on a file in a private folder for its whole run and
// listens on a local socket beside it. A later launch connects first; only when nobody answers
// does it try the lock, so a live instance's socket is never replaced. The kernel drops the lock
// when its holder dies, which makes a crashed run's lock and socket harmless leftovers. Every
// connection is checked to come from this user, and the channel knows only a few fixed commands.
#include <QObject>
#include <QString>
#include <optional>

#include "platform/core/files.h"

class QLocalServer;
class QLocalSocket;

namespace svk::platform {

// What a second launch learns about the running instance's main window.
struct InstanceWindowState {
    bool visible = false;
    bool minimised = false;
};

// The commands a second launch may give; nothing else is accepted.
enum class InstanceCommand { ShowNormal, Restore, BringToFront };

// A hot key's name as the channel carries it: lower-case letters and "-", at most this long.
inline constexpr qsizetype kMaxHotKeyNameLength = 32;
bool isHotKeyNameForm(const QByteArray& name);

// The first instance's side: answers the questions and carries out the commands.
class InstanceCommandHandler {
public:
    virtual ~InstanceCommandHandler() = default;
    virtual InstanceWindowState instanceWindowState() = 0;
    virtual void performInstanceCommand(InstanceCommand command) = 0;
    // A hot key named by a command line (`--hot-key NAME`), as if it was pressed; false for a
    // name the program does not know. It runs later, from the event loop.
    virtual bool performHotKeyCommand(const QByteArray& name) = 0;
};

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role {
        First,   // this process holds the lock and listens
        Second,  // another instance runs (or is starting): talk to it, then end
        Failed,  // the private folder cannot be trusted or the socket cannot be opened
    };

    // `folder` is created private when missing (see private_folder.h).
    explicit SingleInstance(QString folder, QObject* parent = nullptr);
    ~SingleInstance() override;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    Role claim();
    QString errorText() const { return error_; }
    QString socketPath() const;
    QString lockPath() const;

    // First instance: who answers the second launches (not owned; may be null until set).
    void setCommandHandler(InstanceCommandHandler* handler) { handler_ = handler; }

    // Second instance: blocking requests that do not need an event loop. The running instance
    // may still be starting, so connecting is retried until `timeoutMs` has passed.
    std::optional<InstanceWindowState> queryWindowState(int timeoutMs = 3000) const;
    bool sendCommand(InstanceCommand command, int timeoutMs = 3000) const;
    // The running instance runs the hot key; false when it did not take it (unknown name, no
    // answer).
    bool sendHotKey(const QByteArray& name, int timeoutMs = 3000) const;

private:
    std::optional<QByteArray> request(const QByteArray& line, int timeoutMs) const;
    bool tryLock();
    void onNewConnection();
    void onReadyRead(QLocalSocket* socket);

    QString folder_;
    QString error_;
    File lock_;
    QLocalServer* server_ = nullptr;
    InstanceCommandHandler* handler_ = nullptr;
};

}  // namespace svk::platform
