// The user's keys as the desktop portal's preferred triggers, and telling a Wayland session from
// the environment.
#include <gtest/gtest.h>

#include <QProcessEnvironment>

#include "platform/packed_hot_key.h"
#include "platform/qt/portal_trigger.h"
#include "platform/qt/session_kind.h"

namespace svk::platform {
namespace {

// The expected strings put modifiers in the order CTRL, ALT, SHIFT whatever bits are set. A key
// portalTrigger cannot name, such as 0x07 or 0, gives an empty string even with a modifier held.
TEST(PortalTrigger, KeysInThePortalsSyntax) {
    struct Case {
        unsigned modifiers;
        int virtualKey;
        const char* trigger;
    };
    const Case cases[] = {
        {kModControl, '1', "CTRL+1"},
        {kModControl | kModAlt, 'E', "CTRL+ALT+E"},
        {kModShift, 0x70, "SHIFT+F1"},
        {kModControl | kModShift | kModAlt, 0x87, "CTRL+ALT+SHIFT+F24"},
        {kModAlt, 0x27, "ALT+Right"},
        {kModControl, 0x2E, "CTRL+Delete"},
        {kModControl, 0x60, "CTRL+KP_0"},
        {kModControl, 0x6F, "CTRL+KP_Divide"},
        {kModControl, 0xBC, "CTRL+comma"},
        {kModControl, 0xDE, "CTRL+apostrophe"},
        {0, 0x20, "space"},
        {kModControl, 0x07, ""},  // no such key
        {kModControl, 0, ""},
    };
    // The virtual key is streamed on failure because several cases expect the same empty trigger
    // and could not be told apart otherwise.
    for (const Case& c : cases) EXPECT_EQ(portalTrigger(c.modifiers, c.virtualKey), c.trigger) << c.virtualKey;
}

// A non-empty WAYLAND_DISPLAY decides even against XDG_SESSION_TYPE=x11, and the session type
// matches regardless of case. An empty display with a tty type is not Wayland.
TEST(SessionKind, WaylandIsToldByTheDisplayOrTheSessionType) {
    struct Case {
        const char* waylandDisplay;
        const char* sessionType;
        bool wayland;
    };
    const Case cases[] = {
        {nullptr, nullptr, false},        {nullptr, "x11", false},   {"wayland-0", nullptr, true},
        {nullptr, "wayland", true},       {nullptr, "Wayland", true}, {"", "tty", false},
        {"wayland-1", "x11", true},
    };
    for (const Case& c : cases) {
        // A fresh, empty environment per case holds only the variables the case names, none from
        // the test process.
        QProcessEnvironment environment;
        if (c.waylandDisplay != nullptr) environment.insert("WAYLAND_DISPLAY", c.waylandDisplay);
        if (c.sessionType != nullptr) environment.insert("XDG_SESSION_TYPE", c.sessionType);
        EXPECT_EQ(isWaylandSession(environment), c.wayland)
            << (c.waylandDisplay ? c.waylandDisplay : "-") << " " << (c.sessionType ? c.sessionType : "-");
        // Not Wayland: X11, whatever the bus offers (no bus is asked then).
        if (!c.wayland) EXPECT_EQ(detectSessionKind(environment, QDBusConnection(QString())), SessionKind::X11);
    }
    // Wayland, and no portal to ask: without global shortcuts.
    QProcessEnvironment wayland;
    wayland.insert("WAYLAND_DISPLAY", "wayland-0");
    // A QDBusConnection built from an empty name is not connected, so no portal can answer, and a
    // Wayland session ends up as WaylandWithoutPortal rather than X11.
    EXPECT_EQ(detectSessionKind(wayland, QDBusConnection(QString())), SessionKind::WaylandWithoutPortal);
}

}  // namespace
}  // namespace svk::platform
