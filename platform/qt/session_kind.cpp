/*
 * Decides the session kind at start-up. The environment alone says whether the session is Wayland.
 * Only then is the portal asked, over D-Bus, for the GlobalShortcuts version property, with a
 * three-second limit. An X11 session never touches the bus.
 */
#include "platform/qt/session_kind.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QString>

#include "platform/qt/portal_names.h"

namespace svk::platform {

namespace {

// A portal that is started on demand takes a moment; a missing one answers at once.
constexpr int kPortalQueryTimeoutMs = 3000;

}  // namespace

bool isWaylandSession(const QProcessEnvironment& environment) {
    // A set WAYLAND_DISPLAY wins whatever XDG_SESSION_TYPE says; the type check ignores case, so
    // "Wayland" counts too.
    if (!environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty()) return true;
    return environment.value(QStringLiteral("XDG_SESSION_TYPE")).compare(QStringLiteral("wayland"),
                                                                         Qt::CaseInsensitive) == 0;
}

bool portalOffersGlobalShortcuts(const QDBusConnection& bus, int timeoutMs) {
    if (!bus.isConnected()) return false;
    QDBusMessage get = QDBusMessage::createMethodCall(kPortalService, kPortalObject, kPropertiesInterface,
                                                      QStringLiteral("Get"));
    get << kGlobalShortcutsInterface << QStringLiteral("version");
    const QDBusMessage reply = bus.call(get, QDBus::Block, timeoutMs);
    // Any error reply, a timeout among them, or a reply without arguments counts as no portal.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    // Properties.Get answers with the value wrapped in a variant, so it is unwrapped first. A
    // version of 0, or one that does not convert to a number, means no portal.
    const QVariant version = qvariant_cast<QDBusVariant>(reply.arguments().first()).variant();
    return version.toUInt() >= 1;
}

SessionKind detectSessionKind(const QProcessEnvironment& environment, const QDBusConnection& bus) {
    if (!isWaylandSession(environment)) return SessionKind::X11;
    return portalOffersGlobalShortcuts(bus, kPortalQueryTimeoutMs) ? SessionKind::WaylandWithPortal
                                                                   : SessionKind::WaylandWithoutPortal;
}

}  // namespace svk::platform
