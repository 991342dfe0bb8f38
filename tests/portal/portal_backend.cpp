// A GlobalShortcuts back end for the tests, in place of a desktop's: the real portal frontend
// (xdg-desktop-portal) finds it through a .portal file and passes the program's calls on to it.
// It grants every binding (the trigger is the preferred one, as a desktop without conflicts
// would), remembers each call as one line, and takes orders from the test on a second object:
// press a shortcut (Activated), change a trigger as the user would in the desktop's settings
// (ShortcutsChanged), and report the calls it saw.
//
//   svk_portal_backend BUS_NAME [--options-only]   (the session bus from DBUS_SESSION_BUS_ADDRESS)
//
// With --options-only it behaves as KDE Plasma 5.27's back end does: it binds the shortcuts given
// in CreateSession's options and answers BindShortcuts with an empty list (where that desktop
// opens its shortcut settings instead, which the calls record as "BindShortcuts opens settings").
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/qt/portal_shortcut.h"

namespace {

using svk::platform::PortalShortcut;
using svk::platform::PortalShortcutList;

const QString kObject = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.impl.portal.GlobalShortcuts");

struct Session {
    PortalShortcutList shortcuts;  // as bound, with the triggers given
};

class Backend;

// org.freedesktop.impl.portal.Session at a session's path.
class SessionObject : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.impl.portal.Session")
public:
    SessionObject(Backend& backend, QString path) : backend_(backend), path_(std::move(path)) {}
public slots:
    void Close();

private:
    Backend& backend_;
    QString path_;
};

class Backend : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.impl.portal.GlobalShortcuts")
public:
    Backend(QDBusConnection bus, bool optionsOnly) : bus_(std::move(bus)), optionsOnly_(optionsOnly) {}

    QStringList calls;
    std::map<QString, Session> sessions;

    void closed(const QString& path) {
        calls << QStringLiteral("Close %1").arg(path);
        sessions.erase(path);
        bus_.unregisterObject(path);
    }

    void emitActivated(const QString& id) {
        for (const auto& [path, session] : sessions) {
            QDBusMessage signal = QDBusMessage::createSignal(kObject, kInterface, QStringLiteral("Activated"));
            signal << QVariant::fromValue(QDBusObjectPath(path)) << id
                   << static_cast<qulonglong>(QDateTime::currentMSecsSinceEpoch()) << QVariantMap();
            bus_.send(signal);
        }
    }

    void changeTrigger(const QString& id, const QString& trigger) {
        for (auto& [path, session] : sessions) {
            for (PortalShortcut& shortcut : session.shortcuts)
                if (shortcut.id == id) shortcut.properties.insert(QStringLiteral("trigger_description"), trigger);
            QDBusMessage signal = QDBusMessage::createSignal(kObject, kInterface, QStringLiteral("ShortcutsChanged"));
            signal << QVariant::fromValue(QDBusObjectPath(path)) << QVariant::fromValue(session.shortcuts);
            bus_.send(signal);
        }
    }

public slots:
    uint CreateSession(const QDBusObjectPath& handle, const QDBusObjectPath& session, const QString& appId,
                       const QVariantMap& options, QVariantMap& results) {
        Q_UNUSED(handle);
        Q_UNUSED(results);
        calls << QStringLiteral("CreateSession app_id=%1").arg(appId);
        sessions[session.path()] = {};
        if (optionsOnly_) {
            const PortalShortcutList wanted =
                svk::platform::portalShortcutsFrom(options.value(QStringLiteral("shortcuts")));
            calls << QStringLiteral("CreateSession with %1 shortcuts").arg(wanted.size());
            sessions[session.path()].shortcuts = granted(wanted);
        }
        bus_.registerObject(session.path(), new SessionObject(*this, session.path()), QDBusConnection::ExportAllSlots);
        return 0;
    }

    uint BindShortcuts(const QDBusObjectPath& handle, const QDBusObjectPath& session,
                       const QList<svk::platform::PortalShortcut>& wanted, const QString& parentWindow,
                       const QVariantMap& options, QVariantMap& results) {
        Q_UNUSED(handle);
        Q_UNUSED(parentWindow);
        Q_UNUSED(options);
        if (optionsOnly_) {
            calls << QStringLiteral("BindShortcuts opens settings");
            results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(PortalShortcutList()));
            return 0;
        }
        for (const PortalShortcut& shortcut : wanted)
            calls << QStringLiteral("BindShortcuts %1|%2|%3")
                         .arg(shortcut.id, shortcut.properties.value(QStringLiteral("description")).toString(),
                              shortcut.properties.value(QStringLiteral("preferred_trigger")).toString());
        const PortalShortcutList given = granted(wanted);
        sessions[session.path()].shortcuts = given;
        results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(given));
        return 0;
    }

    // Every shortcut with its preferred trigger, as a desktop without conflicts grants them.
    static PortalShortcutList granted(const PortalShortcutList& wanted) {
        PortalShortcutList given;
        for (const PortalShortcut& shortcut : wanted) {
            PortalShortcut bound;
            bound.id = shortcut.id;
            bound.properties.insert(QStringLiteral("description"),
                                    shortcut.properties.value(QStringLiteral("description")).toString());
            bound.properties.insert(QStringLiteral("trigger_description"),
                                    shortcut.properties.value(QStringLiteral("preferred_trigger")).toString());
            given.push_back(bound);
        }
        return given;
    }

    uint ListShortcuts(const QDBusObjectPath& handle, const QDBusObjectPath& session, QVariantMap& results) {
        Q_UNUSED(handle);
        calls << QStringLiteral("ListShortcuts");
        results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(sessions[session.path()].shortcuts));
        return 0;
    }

private:
    QDBusConnection bus_;
    bool optionsOnly_;
};

void SessionObject::Close() { backend_.closed(path_); }

// What the test asks: org.svk.test.PortalBackend at /control.
class Control : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.svk.test.PortalBackend")
public:
    explicit Control(Backend& backend) : backend_(backend) {}
public slots:
    QStringList Calls() { return backend_.calls; }
    void Activate(const QString& id) { backend_.emitActivated(id); }
    void ChangeTrigger(const QString& id, const QString& trigger) { backend_.changeTrigger(id, trigger); }

private:
    Backend& backend_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool optionsOnly = argc == 3 && std::strcmp(argv[2], "--options-only") == 0;
    if (argc != 2 && !optionsOnly) {
        std::fprintf(stderr, "usage: svk_portal_backend BUS_NAME [--options-only]\n");
        return 1;
    }
    svk::platform::registerPortalShortcutTypes();
    QDBusConnection bus = QDBusConnection::sessionBus();
    Backend backend(bus, optionsOnly);
    Control control(backend);
    if (!bus.registerObject(kObject, &backend, QDBusConnection::ExportAllSlots) ||
        !bus.registerObject(QStringLiteral("/control"), &control, QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "svk_portal_backend: cannot take the bus name: %s\n",
                     qPrintable(bus.lastError().message()));
        return 1;
    }
    return QCoreApplication::exec();
}

#include "portal_backend.moc"
