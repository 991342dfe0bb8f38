/*
 * Chooses the hot-key platform for the session: the X11 one alone, or, on Wayland with the portal,
 * a portal platform that owns it as its services.
 */
#include "platform/qt/desktop_hot_key_platform.h"

#include "platform/qt/portal_hot_key_platform.h"
#include "platform/qt/x11_hot_key_platform.h"

namespace svk::platform {

std::unique_ptr<HotKeyPlatform> createDesktopHotKeyPlatform(SessionKind kind, const QDBusConnection& bus) {
    std::unique_ptr<HotKeyPlatform> x11 = X11HotKeyPlatform::create();
    // A null X11 platform is returned as it is, so with no X server there are no hot keys, portal
    // or not.
    if (kind != SessionKind::WaylandWithPortal || x11 == nullptr) return x11;
    return std::make_unique<PortalHotKeyPlatform>(std::move(x11), bus, /*keysReachFocus=*/false);
}

}  // namespace svk::platform
