/*
 * Starts a private D-Bus session bus, the test GlobalShortcuts back end and the real portal
 * frontend as child processes, so tests reach a portal without the developer's desktop. The
 * constructor writes a .portal file that ties the back end to the desktop name svktest, then
 * starts bus, back end and frontend in that order, each only if the step before succeeded. A
 * failed step leaves its reason in failure, and missing marks a tool that is not installed. All
 * processes share the environment from processEnvironment, and the remaining methods call the back
 * end's /control object over the same bus.
 */
#include "tests/portal/portal_environment.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/qt/portal_names.h"
#include "platform/qt/session_kind.h"
#include "tests/support/qt_waiting.h"

namespace svk::test {

namespace {

const QString kBackendName = QStringLiteral("org.freedesktop.impl.portal.desktop.svktest");
const QString kDesktopName = QStringLiteral("svktest");
// Upper bound in milliseconds for the back end and the frontend to take their bus names.
constexpr int kStartMs = 15000;

// Asks the process to end, waits up to 3 s, then kills it and waits up to 3 s more; a process that
// never started or has already ended returns at once.
void stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

}  // namespace

PortalEnvironment::PortalEnvironment(BackendStyle style) : style_(style) {
    const QString frontend = QStringLiteral(SVK_PORTAL_FRONTEND);
    // missing is set only for absent tools, so a caller can tell a machine lacking packages from a
    // failed start; a failed .portal write leaves it unset.
    if (!QFileInfo(frontend).isExecutable()) {
        failure = "the portal frontend " + frontend + " is not installed (package xdg-desktop-portal)";
        missing = true;
        return;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) {
        failure = QStringLiteral("dbus-daemon is not installed (package dbus)");
        missing = true;
        return;
    }
    // XDG_DESKTOP_PORTAL_DIR points at this portals folder, and UseIn matches the
    // XDG_CURRENT_DESKTOP value set there, which is how the frontend chooses this back end.
    QFile portal(QString::fromStdString(dir_.file("portals/svktest.portal")));
    if (!QDir().mkpath(QString::fromStdString(dir_.file("portals"))) || !portal.open(QIODevice::WriteOnly)) {
        failure = QStringLiteral("cannot write the .portal file");
        return;
    }
    portal.write("[portal]\nDBusName=" + kBackendName.toUtf8() +
                 "\nInterfaces=org.freedesktop.impl.portal.GlobalShortcuts\nUseIn=" + kDesktopName.toUtf8() + "\n");
    portal.close();
    // The back end and the frontend need the bus address, and the frontend must find the back
    // end's name already on the bus.
    if (startBus() && startBackend()) startFrontend();
}

PortalEnvironment::~PortalEnvironment() {
    stop(frontend_);
    stop(backend_);
}

QProcessEnvironment PortalEnvironment::processEnvironment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DESKTOP_PORTAL_DIR"), QString::fromStdString(dir_.file("portals")));
    environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), kDesktopName);
    // While startBus computes the bus's own environment, address_ is still empty, so the inherited
    // bus address is left as it is.
    if (!address_.isEmpty()) environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
    // The frontend needs no display; it must not reach the developer's own.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return environment;
}

bool PortalEnvironment::startBus() {
    // The bus's environment is that of what it starts on demand (the permission store, say).
    failure = bus_.start(processEnvironment());
    address_ = bus_.address();
    return failure.isEmpty();
}

bool PortalEnvironment::startBackend() {
    backend_.setProcessEnvironment(processEnvironment());
    backend_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{kBackendName};
    if (style_ == BackendStyle::OptionsOnly) arguments << QStringLiteral("--options-only");
    backend_.start(QStringLiteral(SVK_PORTAL_BACKEND), arguments);
    // Polls every 20 ms; the back end registers its objects before its name, so once named it can
    // answer calls.
    if (!waitUntil([&] { return bus().interface()->isServiceRegistered(kBackendName).value(); }, kStartMs, 20)) {
        failure = QStringLiteral("the test back end did not take its bus name");
        return false;
    }
    return true;
}

bool PortalEnvironment::startFrontend() {
    frontend_.setProcessEnvironment(processEnvironment());
    // Its complaints about services a desktop would have (and we do not need) go to a file.
    frontend_.setStandardOutputFile(QString::fromStdString(dir_.file("frontend.log")), QIODevice::Append);
    frontend_.setStandardErrorFile(QString::fromStdString(dir_.file("frontend.log")), QIODevice::Append);
    frontend_.start(QStringLiteral(SVK_PORTAL_FRONTEND), {QStringLiteral("--replace")});
    // Its name first: asking the interface before would make the bus start another one.
    const bool named = waitUntil(
        [&] { return bus().interface()->isServiceRegistered(platform::kPortalService).value(); }, kStartMs, 20);
    // Even with the name taken, the portal must report the GlobalShortcuts interface within 5 s,
    // or the frontend's log becomes the failure text.
    if (!named || !platform::portalOffersGlobalShortcuts(bus(), 5000)) {
        QFile log(QString::fromStdString(dir_.file("frontend.log")));
        log.open(QIODevice::ReadOnly);
        failure = "the portal frontend did not offer GlobalShortcuts with the test back end: " +
                  QString::fromUtf8(log.readAll());
        return false;
    }
    return true;
}

// Kills without asking first, then waits up to 5 s for the portal's name to leave the bus, so what
// follows sees no portal.
void PortalEnvironment::stopFrontend() {
    frontend_.kill();
    frontend_.waitForFinished(5000);
    waitUntil([&] { return !bus().interface()->isServiceRegistered(platform::kPortalService).value(); }, 5000, 20);
}

QStringList PortalEnvironment::backendCalls() const {
    QDBusMessage call = QDBusMessage::createMethodCall(kBackendName, QStringLiteral("/control"),
                                                       QStringLiteral("org.svk.test.PortalBackend"),
                                                       QStringLiteral("Calls"));
    // Blocks up to 5 s; an invalid reply, such as a timeout or a vanished back end, yields an
    // empty list.
    const QDBusReply<QStringList> reply = bus().call(call, QDBus::Block, 5000);
    return reply.isValid() ? reply.value() : QStringList{};
}

void PortalEnvironment::activate(const QString& id) const {
    QDBusMessage call = QDBusMessage::createMethodCall(kBackendName, QStringLiteral("/control"),
                                                       QStringLiteral("org.svk.test.PortalBackend"),
                                                       QStringLiteral("Activate"));
    call << id;
    // The reply is ignored, but blocking for it means the back end has sent its Activated signals,
    // one per open session, before this returns.
    bus().call(call, QDBus::Block, 5000);
}

void PortalEnvironment::changeTrigger(const QString& id, const QString& trigger) const {
    QDBusMessage call = QDBusMessage::createMethodCall(kBackendName, QStringLiteral("/control"),
                                                       QStringLiteral("org.svk.test.PortalBackend"),
                                                       QStringLiteral("ChangeTrigger"));
    call << id << trigger;
    // The back end updates trigger_description for that id in every session and sends
    // ShortcutsChanged for each session before it replies.
    bus().call(call, QDBus::Block, 5000);
}

}  // namespace svk::test
