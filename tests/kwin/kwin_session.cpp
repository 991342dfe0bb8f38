/*
 * Starts a private KDE Wayland session for the tests and drives it from outside. The constructor
 * runs a private D-Bus, then a virtual KWin with XWayland, then the KDE portal back end and
 * frontend; each step runs only if the one before succeeded, and the first failure leaves its text
 * in failure. baseEnvironment adds the bus address, Wayland socket and X display as each becomes
 * known, so every later process sees what came up before it. The clipboard is used through wl-copy
 * and wl-paste child processes, and shortcuts through kglobalaccel D-Bus calls. Window queries
 * load a KWin script whose printed output is read back from kwin.log.
 */
#include "tests/kwin/kwin_session.h"

#include <sys/stat.h>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

#include "platform/qt/portal_names.h"
#include "platform/qt/session_kind.h"
#include "tests/kwin/session_program.h"
#include "tests/support/qt_waiting.h"

namespace svk::test {

namespace {

// Every startup wait below is bounded by this many milliseconds.
constexpr int kStartMs = 30000;
const QString kKglobalaccel = QStringLiteral("org.kde.kglobalaccel");
const char kKwinProgram[] = "/usr/bin/kwin_wayland";
const char kPortalKde[] = "/usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde";
const char kPortalFrontend[] = "/usr/libexec/xdg-desktop-portal";

// Returns false when the file cannot be opened or the write is short. The default empty permission
// set means the permissions are left as the file was created, not cleared.
bool writeFile(const std::string& path, const QByteArray& bytes, QFile::Permissions permissions = {}) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) return false;
    file.close();
    return permissions == QFile::Permissions{} || file.setPermissions(permissions);
}

// An unreadable or missing file gives an empty string, so a wait on its content simply keeps
// waiting.
QString readFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A window caption inside a double-quoted string of a KWin script.
QString scriptString(const QString& caption) {
    QString quoted = caption;
    return quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
}

}  // namespace

// All three programs are checked before anything is started, so a missing one leaves failure set
// and no process running.
KwinSession::KwinSession() {
    for (const char* program : {kKwinProgram, kPortalKde, kPortalFrontend})
        if (!QFileInfo(QString::fromLatin1(program)).isExecutable()) {
            failure = QStringLiteral("%1 is not installed (scripts/packages.txt)").arg(QString::fromLatin1(program));
            return;
        }
    folders_ = sessionFolders(dir_);
    if (startBus() && startKwin()) startPortal();
}

// The order is the reverse of start: the portal processes go before the KWin they talk to.
KwinSession::~KwinSession() {
    stopProcess(portalFrontend_);
    stopProcess(portalBackend_);
    stopProcess(kwin_);
}

// Each session variable is added only once its value is known, so an environment taken before
// startBus has no bus address, and one taken before startKwin has no display.
QProcessEnvironment KwinSession::baseEnvironment() const {
    QProcessEnvironment env = folders_;
    env.insert("XDG_CURRENT_DESKTOP", "KDE");
    env.insert("KDE_FULL_SESSION", "true");
    env.insert("KDE_SESSION_VERSION", "5");
    if (!address_.isEmpty()) env.insert("DBUS_SESSION_BUS_ADDRESS", address_);
    if (!waylandSocket_.isEmpty()) env.insert("WAYLAND_DISPLAY", waylandSocket_);
    if (!xDisplay_.isEmpty()) env.insert("DISPLAY", xDisplay_);
    return env;
}

QProcessEnvironment KwinSession::programEnvironment() const { return baseEnvironment(); }

bool KwinSession::startBus() {
    // bus_.start returns error text, which is empty on success. The address is kept so that KWin
    // and the portal, started later, join this bus and not the user's.
    if (!writeFile(dir_.file("session.conf"), PrivateBus::kWithoutActivation)) {
        failure = QStringLiteral("cannot write the bus configuration");
        return false;
    }
    failure = bus_.start(baseEnvironment(), QString::fromStdString(dir_.file("session.conf")));
    address_ = bus_.address();
    return failure.isEmpty();
}

bool KwinSession::startKwin() {
    // Debian gives the binary a file capability, which a container may refuse to grant: a copy
    // without it runs the same.
    const QString kwin = QString::fromStdString(dir_.file("kwin_wayland"));
    // The copy is readable and executable by its owner only.
    if (!QFile::copy(QString::fromLatin1(kKwinProgram), kwin) ||
        !QFile::setPermissions(kwin, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser)) {
        failure = QStringLiteral("cannot copy kwin_wayland");
        return false;
    }
    // XWayland needs the folder of X sockets (an X server on this machine made it, or none ran).
    QDir().mkpath(QStringLiteral("/tmp/.X11-unix"));
    ::chmod("/tmp/.X11-unix", 01777);
    // KWin starts this once XWayland is ready, with DISPLAY set: it tells the test which display.
    const std::string reporter = dir_.file("report-display.sh");
    // The script writes DISPLAY to the display file that the wait below polls, then keeps running.
    writeFile(reporter,
              "#!/bin/sh\nprintf '%s\\n' \"$DISPLAY\" > '" + QByteArray::fromStdString(dir_.file("display")) +
                  "'\nexec sleep 100000\n",
              QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
    // A 12-character slice of a fresh UUID keeps the socket name from colliding with other
    // sessions on the machine.
    const QString socketName = QStringLiteral("svk-kwin-%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    QProcessEnvironment env = baseEnvironment();
    // KWin's script output (print) goes to its log, where activeWindowCaption reads it.
    env.insert("QT_LOGGING_RULES", "kwin_scripting.debug=true");
    kwin_.setProcessEnvironment(env);
    kwin_.setStandardOutputFile(QString::fromStdString(dir_.file("kwin.log")));
    kwin_.setStandardErrorFile(QString::fromStdString(dir_.file("kwin.log")));
    kwin_.start(kwin, {QStringLiteral("--virtual"), QStringLiteral("--xwayland"), QStringLiteral("--socket"), socketName,
                       QStringLiteral("--width"), QStringLiteral("1280"), QStringLiteral("--height"),
                       QStringLiteral("800"), QString::fromStdString(reporter)});
    // The wait also ends when KWin exits, so a crash fails at once with the log tail instead of
    // after the full timeout.
    const bool up = waitUntil([&] { return !readFile(dir_.file("display")).trimmed().isEmpty() ||
                                           kwin_.state() == QProcess::NotRunning; },
                              kStartMs, 50);
    xDisplay_ = readFile(dir_.file("display")).trimmed();
    if (!up || xDisplay_.isEmpty()) {
        failure = "KWin with XWayland did not come up: " + readFile(dir_.file("kwin.log")).right(3000);
        return false;
    }
    // WAYLAND_DISPLAY gets an absolute path: the run folder under dir_ followed by the socket name
    // passed to KWin.
    waylandSocket_ = QString::fromStdString(dir_.file("run")) + QLatin1Char('/') + socketName;
    // componentWith and invokeShortcut talk to kglobalaccel, so the session counts as started only
    // once its name is on the bus.
    if (!waitUntil([&] { return bus().interface()->isServiceRegistered(kKglobalaccel).value(); }, kStartMs, 50)) {
        failure = QStringLiteral("kglobalaccel did not appear on the bus");
        return false;
    }
    return true;
}

bool KwinSession::startPortal() {
    const QProcessEnvironment env = baseEnvironment();
    // Both processes append to one log, so portalLog and failure texts show the back end and the
    // frontend together.
    for (QProcess* process : {&portalBackend_, &portalFrontend_}) {
        process->setProcessEnvironment(env);
        process->setStandardOutputFile(QString::fromStdString(dir_.file("portal.log")), QIODevice::Append);
        process->setStandardErrorFile(QString::fromStdString(dir_.file("portal.log")), QIODevice::Append);
    }
    // The frontend is started only after the back end's name has appeared on the bus.
    portalBackend_.start(QString::fromLatin1(kPortalKde), {});
    if (!waitUntil([&] {
            return bus().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.impl.portal.desktop.kde")).value();
        }, kStartMs, 50)) {
        failure = "the KDE portal back end did not start: " + readFile(dir_.file("portal.log")).right(3000);
        return false;
    }
    // With --replace, the frontend takes the portal name even if another frontend already holds it
    // on this bus.
    portalFrontend_.start(QString::fromLatin1(kPortalFrontend), {QStringLiteral("--replace")});
    const bool named = waitUntil(
        [&] { return bus().interface()->isServiceRegistered(platform::kPortalService).value(); }, kStartMs, 50);
    // Having the name is not enough: the portal must also report GlobalShortcuts within 10
    // seconds.
    if (!named || !platform::portalOffersGlobalShortcuts(bus(), 10000)) {
        failure = "the portal offers no GlobalShortcuts: " + readFile(dir_.file("portal.log")).right(3000);
        return false;
    }
    return true;
}

// Fails if wl-copy cannot start within 5 seconds, or if the starter does not finish with exit code
// 0.
bool KwinSession::wlCopy(const QString& text) const {
    QProcess copy;
    copy.setProcessEnvironment(baseEnvironment());
    copy.start(QStringLiteral("wl-copy"), {});
    if (!copy.waitForStarted(5000)) return false;
    copy.write(text.toUtf8());
    copy.closeWriteChannel();
    // wl-copy forks a server that keeps offering the text; the starter ends at once.
    return copy.waitForFinished(10000) && copy.exitCode() == 0;
}

// ok tells a failed wl-paste apart from an empty clipboard; both return an empty string.
QString KwinSession::wlPaste(bool* ok) const {
    QProcess paste;
    paste.setProcessEnvironment(baseEnvironment());
    paste.start(QStringLiteral("wl-paste"), {QStringLiteral("--no-newline")});
    const bool done = paste.waitForFinished(10000) && paste.exitCode() == 0;
    if (ok != nullptr) *ok = done;
    return done ? QString::fromUtf8(paste.readAllStandardOutput()) : QString();
}

// wl-paste prints one MIME type per line. A failure gives an empty list, so a test for a type then
// fails.
QStringList KwinSession::wlTypes() const {
    QProcess paste;
    paste.setProcessEnvironment(baseEnvironment());
    paste.start(QStringLiteral("wl-paste"), {QStringLiteral("--list-types")});
    if (!paste.waitForFinished(10000) || paste.exitCode() != 0) return {};
    return QString::fromUtf8(paste.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// First asks kglobalaccel for every component, then asks each one for its shortcut names. The path
// of the first component that has the name is returned; empty means none has it or the first call
// failed. Each call blocks for up to 5 seconds.
QString KwinSession::componentWith(const QString& shortcut) const {
    QDBusMessage all = QDBusMessage::createMethodCall(kKglobalaccel, QStringLiteral("/kglobalaccel"),
                                                      QStringLiteral("org.kde.KGlobalAccel"),
                                                      QStringLiteral("allComponents"));
    const QDBusReply<QList<QDBusObjectPath>> components = bus().call(all, QDBus::Block, 5000);
    if (!components.isValid()) return {};
    for (const QDBusObjectPath& component : components.value()) {
        QDBusMessage names = QDBusMessage::createMethodCall(kKglobalaccel, component.path(),
                                                            QStringLiteral("org.kde.kglobalaccel.Component"),
                                                            QStringLiteral("shortcutNames"));
        const QDBusReply<QStringList> reply = bus().call(names, QDBus::Block, 5000);
        if (reply.isValid() && reply.value().contains(shortcut)) return component.path();
    }
    return {};
}

// Returns false when no component owns the name, or when the call brings back anything other than
// a reply message, such as an error.
bool KwinSession::invokeShortcut(const QString& shortcut) const {
    const QString component = componentWith(shortcut);
    if (component.isEmpty()) return false;
    QDBusMessage invoke = QDBusMessage::createMethodCall(kKglobalaccel, component,
                                                         QStringLiteral("org.kde.kglobalaccel.Component"),
                                                         QStringLiteral("invokeShortcut"));
    invoke << shortcut;
    return bus().call(invoke, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

// The static counter gives each script a unique name and output marker for the process's lifetime.
// The trailing space keeps "SVKOUT1 " from matching a later "SVKOUT12 " line, so output left in
// the log by an earlier script is never read back. Example: OUT("yes") prints "SVKOUT3 yes", and
// this returns "yes". If no marked line appears within 5 seconds, the result is empty. The script
// is then unloaded.
QString KwinSession::runScript(const QString& source) const {
    static int scripts = 0;
    const QString name = QStringLiteral("svk-test-%1").arg(++scripts);
    const QString marker = QStringLiteral("SVKOUT%1 ").arg(scripts);
    const QString body = QStringLiteral("function OUT(text) { print(\"%1\" + text); }\n").arg(marker) + source;
    const std::string path = dir_.file(name.toStdString() + ".js");
    writeFile(path, body.toUtf8());
    const QString scripting = QStringLiteral("org.kde.kwin.Scripting");
    QDBusMessage load = QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
                                                      scripting, QStringLiteral("loadScript"));
    load << QString::fromStdString(path) << name;
    bus().call(load, QDBus::Block, 5000);
    bus().call(QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"), scripting,
                                              QStringLiteral("start")),
               QDBus::Block, 5000);
    QString out;
    waitUntil([&] {
        const QString log = readFile(dir_.file("kwin.log"));
        const qsizetype at = log.indexOf(marker);
        if (at < 0) return false;
        out = log.mid(at + marker.size(), log.indexOf(QLatin1Char('\n'), at) - at - marker.size());
        return true;
    }, 5000, 20);
    QDBusMessage unload = QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
                                                        scripting, QStringLiteral("unloadScript"));
    unload << name;
    bus().call(unload, QDBus::Block, 5000);
    return out;
}

// Every window with exactly this caption is made active. The call succeeds only when the script
// found one and KWin reports it active within 5 seconds.
bool KwinSession::activateWindow(const QString& caption) const {
    const QString quoted = scriptString(caption);
    const QString found = runScript(QStringLiteral(
        "var found = \"no\"; var list = workspace.clientList();\n"
        "for (var i = 0; i < list.length; ++i) if (list[i].caption == \"%1\") { workspace.activeClient = list[i]; "
        "found = \"yes\"; }\nOUT(found);\n").arg(quoted));
    return found == QStringLiteral("yes") &&
           waitUntil([&] { return activeWindowCaption() == caption; }, 5000, 50);
}

// Asks every window with this caption to close. True means at least one was found; it does not
// wait for the window to go.
bool KwinSession::closeWindow(const QString& caption) const {
    const QString quoted = scriptString(caption);
    return runScript(QStringLiteral("var found = \"no\"; var list = workspace.clientList();\n"
                                    "for (var i = 0; i < list.length; ++i) if (list[i].caption == \"%1\") "
                                    "{ list[i].closeWindow(); found = \"yes\"; }\nOUT(found);\n")
                         .arg(quoted)) == QStringLiteral("yes");
}

QString KwinSession::portalLog() const { return readFile(dir_.file("portal.log")); }

// Only the last 3000 characters are kept, enough for a failure message.
QString KwinSession::logTail() const { return readFile(dir_.file("kwin.log")).right(3000); }

// The caption must match exactly; the script does not check whether the window is shown.
bool KwinSession::hasWindow(const QString& caption) const {
    const QString quoted = scriptString(caption);
    return runScript(QStringLiteral("var found = \"no\"; var list = workspace.clientList();\n"
                                    "for (var i = 0; i < list.length; ++i) if (list[i].caption == \"%1\") found = \"yes\";\n"
                                    "OUT(found);\n")
                         .arg(quoted)) == QStringLiteral("yes");
}

// When no window is active, the script prints an empty caption and the result is empty.
QString KwinSession::activeWindowCaption() const {
    return runScript(QStringLiteral("OUT(workspace.activeClient ? workspace.activeClient.caption : \"\");\n"));
}

}  // namespace svk::test
