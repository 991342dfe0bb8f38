#pragma once
// A session bus of a test's own (dbus-daemon), so that what the test starts on it never meets the
// developer's desktop: started by start(), stopped by the destructor.
#include <QDBusConnection>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace svk::test {

class PrivateBus {
public:
    PrivateBus() = default;
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // Starts the daemon with the environment (that of the services it starts on demand) and the
    // configuration file (empty: the standard session bus, which starts services on demand) and
    // connects to it. Empty when it runs, else why not.
    QString start(const QProcessEnvironment& environment, const QString& configFile = {});

    QString address() const { return address_; }
    QDBusConnection connection() const { return QDBusConnection(connectionName_); }

    // A configuration that starts nothing on demand: only what the test starts runs on it.
    static const char kWithoutActivation[];

private:
    QProcess daemon_;
    QString address_;
    QString connectionName_;
};

}  // namespace svk::test
