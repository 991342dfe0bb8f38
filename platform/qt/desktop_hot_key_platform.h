#pragma once
// The hot-key platform for the kind of session the program runs in:
// - X11: key grabs and XTest on the X server;
// - Wayland with the GlobalShortcuts portal: the portal takes the hot keys; the clipboard goes
//   through XWayland (the desktop keeps it in step with the Wayland one), and the sequence works
//   on the clipboard alone, since keys synthesised through XWayland reach X11 programs only;
// - Wayland without the portal: key grabs through XWayland, which fire only while an X11 program
//   has the focus, and that program then also gets the synthesised keys.
// Null when the program runs on no X server (a Wayland desktop without XWayland): as a Wayland
// client it would see the clipboard only while one of its own windows has the focus, so a hot key
// could transform an older clipboard than the user's.
#include <QDBusConnection>
#include <memory>

#include "platform/hot_key_platform.h"
#include "platform/qt/session_kind.h"

namespace svk::platform {

std::unique_ptr<HotKeyPlatform> createDesktopHotKeyPlatform(SessionKind kind, const QDBusConnection& bus);

}  // namespace svk::platform
