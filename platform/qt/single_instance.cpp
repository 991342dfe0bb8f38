/*
 * Keeps one running instance per private folder and lets later launches talk to it over a local
 * socket. claim picks the role. A socket that accepts a connection means an instance already runs;
 * otherwise an exclusive file lock decides, and the lock holder clears any stale socket file and
 * listens. The listening instance answers one-line requests through its handler. queryWindowState,
 * sendCommand and sendHotKey use request, which sends one line and reads one answer line. Both
 * sides refuse a peer whose user id is not this process's effective one.
 */
#include "platform/qt/single_instance.h"

#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/core/peer_credentials.h"
#include "platform/qt/private_folder.h"

namespace svk::platform {

namespace {

// The whole protocol: one request line, one answer line, then the connection closes.
constexpr char kQueryState[] = "state";
constexpr char kShowNormal[] = "show-normal";
constexpr char kRestore[] = "restore";
constexpr char kBringToFront[] = "bring-to-front";
constexpr char kHotKeyPrefix[] = "hot-key ";
constexpr char kOk[] = "ok";
// The longest line either side accepts. A client that holds more unread bytes than this without a
// newline is dropped.
constexpr qsizetype kMaxLine = 64;
// A client that has not sent its line by then is dropped.
constexpr int kClientTimeoutMs = 2000;
// Pause between connection attempts while the running instance is still starting.
constexpr int kRetryPauseMs = 50;

// Each enumerator has a case. An empty line, which the running instance aborts on, comes only from
// a value outside them.
QByteArray commandLine(InstanceCommand command) {
    switch (command) {
        case InstanceCommand::ShowNormal: return kShowNormal;
        case InstanceCommand::Restore: return kRestore;
        case InstanceCommand::BringToFront: return kBringToFront;
    }
    return {};
}

bool fromThisUser(const QLocalSocket& socket) {
    // A peer whose user id cannot be obtained counts as another user.
    const auto uid = peerUserId(static_cast<int>(socket.socketDescriptor()));
    return uid && *uid == geteuid();
}

}  // namespace

bool isHotKeyNameForm(const QByteArray& name) {
    // Names are 1 to kMaxHotKeyNameLength bytes of lower-case letters and hyphens. So "next-tab"
    // passes, while "Next_Tab" or a name with a space or a newline does not.
    if (name.isEmpty() || name.size() > kMaxHotKeyNameLength) return false;
    return std::all_of(name.begin(), name.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; });
}

SingleInstance::SingleInstance(QString folder, QObject* parent) : QObject(parent), folder_(std::move(folder)) {}

// The server closes before the lock is released, so it no longer listens when another launch can
// win the lock.
SingleInstance::~SingleInstance() {
    if (server_ != nullptr) {
        server_->close();  // removes the socket file
        delete server_;
    }
    lock_.close();  // releases the lock; the file stays for the next run
}

QString SingleInstance::socketPath() const { return QDir(folder_).filePath(QStringLiteral("instance.sock")); }

QString SingleInstance::lockPath() const { return QDir(folder_).filePath(QStringLiteral("instance.lock")); }

SingleInstance::Role SingleInstance::claim() {
    // A folder that fails the ownership and permission checks ends the claim as Failed, with the
    // reason in error_.
    if (!ensurePrivateFolder(folder_, &error_)) return Role::Failed;

    // Someone listening means a live instance: never take over its socket.
    {
        QLocalSocket probe;
        probe.connectToServer(socketPath());
        if (probe.waitForConnected(kClientTimeoutMs)) return Role::Second;
    }

    // Nobody answers. Whoever holds the lock is starting or ending, and is the first instance.
    if (!tryLock()) return error_.isEmpty() ? Role::Second : Role::Failed;

    // With the lock held no other instance can listen, so a socket file left here is a crash's.
    QLocalServer::removeServer(socketPath());
    server_ = new QLocalServer;
    // Limits the socket to this user, on top of the private folder and the peer check.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // The failed server is deleted and reset so the destructor does not close it a second time.
    if (!server_->listen(socketPath())) {
        error_ = QStringLiteral("cannot listen on %1: %2").arg(socketPath(), server_->errorString());
        delete server_;
        server_ = nullptr;
        return Role::Failed;
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    return Role::First;
}

// Opens the lock file and tries an exclusive lock up to five times, 50 ms apart, to wait out the
// companion's brief shared lock. If the lock stays busy, it returns false and leaves error_
// untouched, which claim reads as Second. Any other failure sets error_.
bool SingleInstance::tryLock() {
    int cause = 0;
    lock_ = openLockFile(QFile::encodeName(lockPath()).toStdString(), true, cause);
    if (!lock_.isOpen()) {
        error_ = QStringLiteral("cannot open %1: %2").arg(lockPath(), QString::fromLocal8Bit(strerror(cause)));
        return false;
    }
    // The command-line companion holds a shared lock for an instant when it asks whether we run.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (tryLockFile(lock_, LockKind::Exclusive, cause)) return true;
        // Any cause other than a busy lock stops the retries at once.
        if (cause != EWOULDBLOCK) break;
        QThread::msleep(kRetryPauseMs);
    }
    lock_.close();
    if (cause != EWOULDBLOCK)
        error_ = QStringLiteral("cannot lock %1: %2").arg(lockPath(), QString::fromLocal8Bit(strerror(cause)));
    return false;
}

void SingleInstance::onNewConnection() {
    // Takes every pending connection for each notice. Each socket deletes itself once it
    // disconnects.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A foreign peer is dropped before any of its data is read.
        if (!fromThisUser(*socket)) {
            socket->abort();
            continue;
        }
        // Because the socket is the timer's context, the timer is cancelled if the socket goes
        // first.
        QTimer::singleShot(kClientTimeoutMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        // Data may have arrived before readyRead was connected, so it is handled at once.
        if (socket->bytesAvailable() > 0) onReadyRead(socket);
    }
}

void SingleInstance::onReadyRead(QLocalSocket* socket) {
    if (!socket->canReadLine()) {
        // A partial line waits for more data unless it is already too long, for example 65 bytes
        // with no newline.
        if (socket->bytesAvailable() > kMaxLine) socket->abort();
        return;
    }
    const QByteArray line = socket->readLine(kMaxLine + 1).trimmed();
    QByteArray answer;
    // With no handler no request can be served, so the client gets no answer and its request
    // yields nullopt.
    if (handler_ == nullptr) {
        socket->abort();
        return;
    }
    if (line == kQueryState) {
        const InstanceWindowState state = handler_->instanceWindowState();
        // Two digits and a space: a window that is visible and not minimised gives "1 0".
        answer = QByteArray(state.visible ? "1" : "0") + ' ' + (state.minimised ? "1" : "0");
    } else if (line == kShowNormal) {
        handler_->performInstanceCommand(InstanceCommand::ShowNormal);
        answer = kOk;
    } else if (line == kRestore) {
        handler_->performInstanceCommand(InstanceCommand::Restore);
        answer = kOk;
    } else if (line == kBringToFront) {
        handler_->performInstanceCommand(InstanceCommand::BringToFront);
        answer = kOk;
    } else if (line.startsWith(kHotKeyPrefix) && isHotKeyNameForm(line.mid(qsizetype(sizeof kHotKeyPrefix) - 1))) {
        answer = handler_->performHotKeyCommand(line.mid(qsizetype(sizeof kHotKeyPrefix) - 1)) ? kOk : "unknown";
    } else {
        // An unknown line gets no answer. The client sees no newline and returns nullopt.
        socket->abort();
        return;
    }
    socket->write(answer + '\n');
    socket->flush();
    socket->disconnectFromServer();
}

std::optional<QByteArray> SingleInstance::request(const QByteArray& line, int timeoutMs) const {
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        // Each attempt waits for the time left but at least 200 ms, so a nearly spent deadline
        // still gets one real try.
        if (socket.waitForConnected(static_cast<int>(qMax<qint64>(deadline.remainingTime(), 200)))) {
            // The folder is private, but a socket answering for another user is still refused.
            if (!fromThisUser(socket)) return std::nullopt;
            socket.write(line + '\n');
            if (!socket.waitForBytesWritten(kClientTimeoutMs)) return std::nullopt;
            QByteArray answer;
            // Reads until a newline arrives or the answer is longer than kMaxLine bytes. It asks
            // only for what still fits, and a 2-second stall ends the reading.
            while (!answer.contains('\n') && answer.size() <= kMaxLine) {
                if (!socket.waitForReadyRead(kClientTimeoutMs)) break;
                answer += socket.read(kMaxLine + 1 - answer.size());
            }
            if (!answer.contains('\n')) return std::nullopt;
            // The answer without its newline, for example "ok".
            return answer.left(answer.indexOf('\n'));
        }
        if (deadline.hasExpired()) return std::nullopt;
        // The running instance may not be listening yet, so the connection is retried every 50 ms
        // until the deadline.
        QThread::msleep(kRetryPauseMs);
    }
}

std::optional<InstanceWindowState> SingleInstance::queryWindowState(int timeoutMs) const {
    const auto answer = request(kQueryState, timeoutMs);
    // Only the exact form "d d" is accepted. '1' means true, and any other character means false.
    if (!answer || answer->size() != 3 || answer->at(1) != ' ') return std::nullopt;
    InstanceWindowState state;
    state.visible = answer->at(0) == '1';
    state.minimised = answer->at(2) == '1';
    return state;
}

bool SingleInstance::sendHotKey(const QByteArray& name, int timeoutMs) const {
    // Checked here too, so a malformed name is never sent.
    if (!isHotKeyNameForm(name)) return false;
    const auto answer = request(kHotKeyPrefix + name, timeoutMs);
    return answer && *answer == kOk;
}

bool SingleInstance::sendCommand(InstanceCommand command, int timeoutMs) const {
    const auto answer = request(commandLine(command), timeoutMs);
    // Only the answer "ok" counts as done.
    return answer && *answer == kOk;
}

}  // namespace svk::platform
