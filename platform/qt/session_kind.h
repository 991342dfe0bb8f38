#pragma once
// Which kind of desktop session the program runs in, decided once at start-up. It decides how the
// hot keys are reached and what the Settings page and the help say works:
// - X11: hot keys are key grabs on the X server and fire whatever program has the focus;
// - Wayland with the desktop portal's GlobalShortcuts interface: the desktop owns the keys and
//   tells the program when one is pressed, whatever program has the focus;
// - Wayland without it: the program still runs through XWayland, but an X11 key grab fires only
//   while an X11 program has the focus.
#include <QDBusConnection>
#include <QProcessEnvironment>

namespace svk::platform {

enum class SessionKind { X11, WaylandWithPortal, WaylandWithoutPortal };

// From the environment alone: WAYLAND_DISPLAY set, or XDG_SESSION_TYPE "wayland".
bool isWaylandSession(const QProcessEnvironment& environment);

// Whether the desktop portal on the bus offers org.freedesktop.portal.GlobalShortcuts (asks its
// "version" property, which also starts a portal that is started on demand). Waits at most
// timeoutMs for the answer.
bool portalOffersGlobalShortcuts(const QDBusConnection& bus, int timeoutMs);

// The kind of this session: the process environment and the session bus.
SessionKind detectSessionKind(const QProcessEnvironment& environment, const QDBusConnection& bus);

}  // namespace svk::platform
