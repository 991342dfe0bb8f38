#include "platform/qt/tray_icon_host.h"

#include <QSystemTrayIcon>

namespace svk::platform {

SystemTrayIconHost::SystemTrayIconHost(QObject* parent) : TrayIconHost(parent) {}

SystemTrayIconHost::~SystemTrayIconHost() { remove(); }

bool SystemTrayIconHost::available() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

bool SystemTrayIconHost::add(const QIcon& icon, const QString& toolTip) {
    if (icon_ != nullptr) return true;
    icon_ = new QSystemTrayIcon(icon, this);
    icon_->setToolTip(toolTip);
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        switch (reason) {
            case QSystemTrayIcon::Context: emit mouseMessage(kTrayRightButtonDown); break;
            case QSystemTrayIcon::DoubleClick: emit mouseMessage(kTrayLeftDoubleClick); break;
            case QSystemTrayIcon::Trigger: emit mouseMessage(kTrayLeftButtonDown); break;
            case QSystemTrayIcon::MiddleClick: emit mouseMessage(kTrayMiddleButtonDown); break;
            case QSystemTrayIcon::Unknown: break;
        }
    });
    icon_->show();
    return true;
}

void SystemTrayIconHost::remove() {
    if (icon_ == nullptr) return;
    icon_->hide();
    delete icon_;
    icon_ = nullptr;
}

QRect SystemTrayIconHost::geometry() const { return icon_ != nullptr ? icon_->geometry() : QRect(); }

}  // namespace svk::platform
