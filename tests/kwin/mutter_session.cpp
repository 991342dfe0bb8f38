/*
 * Starts mutter headless on a 1280x800 virtual monitor with XWayland, on a private session bus
 * without service activation, inside its own temporary session folders, and builds the environment
 * a program needs to join it. The constructor runs its steps in order (folders, bus configuration,
 * bus, mutter) and returns at the first one that fails, leaving the reason in `failure`. mutter's
 * XWayland command writes DISPLAY and XAUTHORITY to a file, which is how the display becomes
 * known. programEnvironment adds only values that are already set, so it works both before and
 * after startup. The destructor stops mutter.
 */
#include "tests/kwin/mutter_session.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include "tests/kwin/session_program.h"
#include "tests/support/qt_waiting.h"

namespace svk::test {

namespace {

// Time mutter and XWayland get to come up before startup counts as failed.
constexpr int kStartMs = 30000;

// The whole file as UTF-8, or empty when it cannot be opened; the startup poll reads an empty
// result as "not written yet".
QString readFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

MutterSession::MutterSession() {
    if (!QFileInfo(QStringLiteral("/usr/bin/mutter")).isExecutable()) {
        failure = QStringLiteral("/usr/bin/mutter is not installed (scripts/packages.txt)");
        return;
    }
    folders_ = sessionFolders(dir_);
    {
        QFile config(QString::fromStdString(dir_.file("session.conf")));
        // The configuration text is PrivateBus::kWithoutActivation; the inner scope closes the
        // file so its contents are on disk before the bus reads them.
        if (!config.open(QIODevice::WriteOnly) || config.write(PrivateBus::kWithoutActivation) < 0) {
            failure = QStringLiteral("cannot write the bus configuration");
            return;
        }
    }
    // While the bus starts, programEnvironment holds only the folders, because the bus address and
    // displays are still empty.
    failure = bus_.start(programEnvironment(), QString::fromStdString(dir_.file("session.conf")));
    if (!failure.isEmpty()) return;
    // X servers put their sockets in /tmp/.X11-unix; it is created if absent and given mode 01777
    // (writable by all, sticky) so XWayland can place its socket there.
    QDir().mkpath(QStringLiteral("/tmp/.X11-unix"));
    ::chmod("/tmp/.X11-unix", 01777);
    // Twelve characters of a random UUID keep the Wayland socket names of sessions that run at the
    // same time apart.
    const QString socketName =
        QStringLiteral("svk-mutter-%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    // Now programEnvironment also carries the bus address, so mutter joins the private bus.
    mutter_.setProcessEnvironment(programEnvironment());
    mutter_.setStandardOutputFile(QString::fromStdString(dir_.file("mutter.log")));
    mutter_.setStandardErrorFile(QString::fromStdString(dir_.file("mutter.log")));
    // It starts the command once XWayland is ready, with DISPLAY and XAUTHORITY set: they tell the
    // display and the key to it.
    mutter_.start(QStringLiteral("/usr/bin/mutter"),
                  {QStringLiteral("--wayland"), QStringLiteral("--headless"), QStringLiteral("--virtual-monitor"),
                   QStringLiteral("1280x800"), QStringLiteral("--wayland-display"), socketName, QStringLiteral("--"),
                   QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                   QStringLiteral("printf '%s\\n%s\\n' \"$DISPLAY\" \"$XAUTHORITY\" > '%1'; exec sleep 100000")
                       .arg(QString::fromStdString(dir_.file("display")))});
    // The poll also ends when mutter exits, so a crash does not use up the full 30 s; in that case
    // the empty display below reports the failure.
    const bool up = waitUntil([&] { return !readFile(dir_.file("display")).trimmed().isEmpty() ||
                                           mutter_.state() == QProcess::NotRunning; },
                              kStartMs, 50);
    // The first line is the X display and the second the authority file; value() yields an empty
    // string for a missing line, so a partly written file shows up as an empty display.
    const QStringList lines = readFile(dir_.file("display")).split(QLatin1Char('\n'));
    xDisplay_ = lines.value(0).trimmed();
    xAuthority_ = lines.value(1).trimmed();
    if (!up || xDisplay_.isEmpty()) {
        // Only the last 3000 characters of mutter's log go into the message.
        failure = "mutter with XWayland did not come up: " + readFile(dir_.file("mutter.log")).right(3000);
        return;
    }
    // mutter makes the socket in XDG_RUNTIME_DIR, which is the session's "run" folder. It is set
    // last, so WAYLAND_DISPLAY is added to the environment only once mutter is up.
    waylandSocket_ = QString::fromStdString(dir_.file("run")) + QLatin1Char('/') + socketName;
}

// stopProcess returns at once when mutter never started, for example after an early failure.
MutterSession::~MutterSession() { stopProcess(mutter_); }

QProcessEnvironment MutterSession::programEnvironment() const {
    QProcessEnvironment env = folders_;
    env.insert("XDG_CURRENT_DESKTOP", "GNOME");
    if (!bus_.address().isEmpty()) env.insert("DBUS_SESSION_BUS_ADDRESS", bus_.address());
    if (!waylandSocket_.isEmpty()) env.insert("WAYLAND_DISPLAY", waylandSocket_);
    if (!xDisplay_.isEmpty()) env.insert("DISPLAY", xDisplay_);
    if (!xAuthority_.isEmpty()) env.insert("XAUTHORITY", xAuthority_);
    return env;
}

}  // namespace svk::test
