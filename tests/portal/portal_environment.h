#pragma once
// A desktop portal of the tests' own: a private session bus (dbus-daemon), the tests' back end
// (svk_portal_backend) and Debian's real portal frontend (xdg-desktop-portal), which finds the
// back end through a .portal file in a folder of the test. Everything is started by the
// constructor and stopped by the destructor; no step waits without a time limit.
#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "tests/support/private_bus.h"
#include "tests/support/test_paths.h"

namespace svk::test {

class PortalEnvironment {
public:
    // How the back end treats the shortcuts: as the portal's interface says (bound by
    // BindShortcuts), or as KDE Plasma 5.27 does (bound from CreateSession's options only).
    enum class BackendStyle { Standard, OptionsOnly };
    explicit PortalEnvironment(BackendStyle style = BackendStyle::Standard);
    ~PortalEnvironment();
    PortalEnvironment(const PortalEnvironment&) = delete;
    PortalEnvironment& operator=(const PortalEnvironment&) = delete;

    // Empty when everything runs; else why not. `missing` tells a program that is not installed
    // (the test is skipped then) from one that failed (the test fails).
    QString failure;
    bool missing = false;

    QDBusConnection bus() const { return bus_.connection(); }

    // The frontend ends (killed) and starts again, as after a crash or an update.
    void stopFrontend();
    bool startFrontend();

    // The back end's record of what it was asked, one line a call.
    QStringList backendCalls() const;
    // What a user does at the desktop: press a bound shortcut; change its key in the desktop's
    // settings (the back end then tells every session).
    void activate(const QString& id) const;
    void changeTrigger(const QString& id, const QString& trigger) const;

private:
    bool startBus();
    bool startBackend();
    QProcessEnvironment processEnvironment() const;

    BackendStyle style_;
    TempDir dir_;
    PrivateBus bus_;
    QProcess backend_;
    QProcess frontend_;
    QString address_;
};

}  // namespace svk::test
