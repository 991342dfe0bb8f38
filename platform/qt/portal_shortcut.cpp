/*
 * Carries PortalShortcut values in and out of D-Bus messages as the structure (sa{sv}). The two
 * stream operators write and read the id first and then the properties, in the same order.
 * registerPortalShortcutTypes has to run before QtDBus marshals either the single type or the
 * list. portalShortcutsFrom accepts both forms a bus value can take.
 */
#include "platform/qt/portal_shortcut.h"

#include <QDBusMetaType>

namespace svk::platform {

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

void registerPortalShortcutTypes() {
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<PortalShortcutList>();
}

PortalShortcutList portalShortcutsFrom(const QVariant& value) {
    if (value.canConvert<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        // Anything but an array of (sa{sv}) is not read: QtDBus would only complain.
        if (argument.currentSignature() != QStringLiteral("a(sa{sv})")) return {};
        PortalShortcutList list;
        argument >> list;
        return list;
    }
    // Reached when the value already holds the list itself rather than an undecoded argument.
    if (value.canConvert<PortalShortcutList>()) return value.value<PortalShortcutList>();
    return {};
}

}  // namespace svk::platform
