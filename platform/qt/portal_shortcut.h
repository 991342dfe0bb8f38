#pragma once
// One shortcut as the GlobalShortcuts portal passes it: its id and a dictionary of properties
// (description, preferred_trigger, trigger_description), the D-Bus type (sa{sv}). Lists of them
// are a(sa{sv}). Used by the portal client and by the tests' portal back end.
#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

namespace svk::platform {

struct PortalShortcut {
    QString id;
    QVariantMap properties;
};
using PortalShortcutList = QList<PortalShortcut>;

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut);
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut);

// Makes the types known to QtDBus; call before the first use (idempotent).
void registerPortalShortcutTypes();

// A list out of a message argument or a results entry (an a(sa{sv}) the bus handed over as it
// came); empty when it is something else.
PortalShortcutList portalShortcutsFrom(const QVariant& value);

}  // namespace svk::platform

Q_DECLARE_METATYPE(svk::platform::PortalShortcut)
