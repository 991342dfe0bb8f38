#pragma once
// The notification-area icon: added, given a tooltip, removed, and reporting mouse events as the
// mouse-message numbers that the main window's tray handler understands. The main window talks
// to this interface so that tests can run it without a tray.
#include <QIcon>
#include <QObject>
#include <QRect>
#include <QString>

class QSystemTrayIcon;

namespace svk::platform {

// Mouse messages reported by a tray icon (second parameter of the tray notification).
inline constexpr int kTrayLeftButtonDown = 0x0201;
inline constexpr int kTrayLeftDoubleClick = 0x0203;
inline constexpr int kTrayRightButtonDown = 0x0204;
inline constexpr int kTrayMiddleButtonDown = 0x0207;

class TrayIconHost : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Whether a tray host (panel) is running now. An icon added without one appears when a host
    // starts later.
    virtual bool available() const = 0;
    // Shows the icon with its tooltip; false when it cannot be shown at all.
    virtual bool add(const QIcon& icon, const QString& toolTip) = 0;
    virtual void remove() = 0;
    virtual bool added() const = 0;
    // Where the panel placed the icon, in screen pixels; empty until placed.
    virtual QRect geometry() const = 0;

signals:
    void mouseMessage(int message);
};

// The real icon, through the desktop's tray (XEmbed or a status-notifier host).
class SystemTrayIconHost : public TrayIconHost {
    Q_OBJECT
public:
    explicit SystemTrayIconHost(QObject* parent = nullptr);
    ~SystemTrayIconHost() override;
    bool available() const override;
    bool add(const QIcon& icon, const QString& toolTip) override;
    void remove() override;
    bool added() const override { return icon_ != nullptr; }
    QRect geometry() const override;

private:
    QSystemTrayIcon* icon_ = nullptr;
};

}  // namespace svk::platform
