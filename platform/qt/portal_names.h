#pragma once
// The D-Bus names of the desktop portal that the program and its tests use.
#include <QString>

namespace svk::platform {

inline const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString kPortalObject = QStringLiteral("/org/freedesktop/portal/desktop");
inline const QString kGlobalShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
inline const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
inline const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");
inline const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

}  // namespace svk::platform
