/*
 * Runs a private dbus-daemon as a child process, reads the bus address it prints, and opens a
 * named connection to that address. start() sets the daemon's environment, launches it and waits
 * for its first output line. The destructor first drops the connection, then asks the daemon to
 * stop and kills it if it is still running after three seconds.
 */
#include "tests/support/private_bus.h"

#include "tests/support/qt_waiting.h"

namespace svk::test {

const char PrivateBus::kWithoutActivation[] =
    "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
    " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
    "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>\n"
    "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
    "<allow own=\"*\"/></policy></busconfig>\n";

PrivateBus::~PrivateBus() {
    if (!connectionName_.isEmpty()) QDBusConnection::disconnectFromBus(connectionName_);
    if (daemon_.state() == QProcess::NotRunning) return;
    daemon_.terminate();
    if (!daemon_.waitForFinished(3000)) {
        daemon_.kill();
        daemon_.waitForFinished(3000);
    }
}

QString PrivateBus::start(const QProcessEnvironment& environment, const QString& configFile) {
    constexpr int kStartMs = 15000;
    daemon_.setProcessEnvironment(environment);
    QStringList arguments{QStringLiteral("--nofork"), QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")};
    // The configuration argument goes first: --session without a file, otherwise --config-file
    // with the given path.
    arguments.prepend(configFile.isEmpty() ? QStringLiteral("--session") : QStringLiteral("--config-file=") + configFile);
    daemon_.start(QStringLiteral("dbus-daemon"), arguments);
    if (!daemon_.waitForStarted(kStartMs)) return QStringLiteral("dbus-daemon did not start");
    QByteArray line;
    // With --print-address=1 the address comes on standard output ending in a newline. Polling
    // every 10 ms until a newline arrives or the daemon exits keeps a partial read from being
    // taken as the address.
    waitUntil([&] {
        line += daemon_.readAllStandardOutput();
        return line.contains('\n') || daemon_.state() == QProcess::NotRunning;
    }, kStartMs, 10);
    address_ = QString::fromUtf8(line).trimmed();
    // An empty address means the daemon ended or printed nothing within 15 s; its error output
    // says why.
    if (address_.isEmpty()) return "dbus-daemon printed no address: " + QString::fromUtf8(daemon_.readAllStandardError());
    // The object's address goes into the connection name, so two live PrivateBus objects in one
    // process never share a named connection.
    connectionName_ = QStringLiteral("svk-test-bus-%1").arg(reinterpret_cast<quintptr>(this));
    if (!QDBusConnection::connectToBus(address_, connectionName_).isConnected())
        return "cannot connect to the private bus " + address_;
    return {};
}

}  // namespace svk::test
