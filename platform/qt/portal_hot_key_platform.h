#pragma once
// The hot-key platform on the desktop portal's GlobalShortcuts interface (Wayland desktops that
// offer it: KDE Plasma 5.27 and later, recent GNOME, Hyprland, ...). The desktop owns the keys:
// - the program opens a session with the portal and binds its four shortcuts, each with a stable
//   name, the caption the user knows and the user's keys as the preferred trigger; the desktop
//   may take them, choose others, or ask the user first. The shortcuts go into CreateSession's
//   options too: some back ends (KDE Plasma 5.27) bind only those, and answer BindShortcuts by
//   opening their settings. When the session lists them right after it opened, BindShortcuts is
//   not sent at all;
// - a press arrives as the portal's Activated signal and goes to the hot-key handler, the same
//   way as an X11 key grab's;
// - the user changes the keys in the desktop's own shortcut settings: ShortcutsChanged (and the
//   answers to BindShortcuts and ListShortcuts) tell the keys now in force;
// - every change of the wanted shortcuts binds them again in a new session, and so does a portal
//   that restarts (its sessions die with it): the bus name's owner is watched.
// Everything else (the clipboard, synthesised keys, blocking input, focus, waits) is the services
// platform's: the X11 one through XWayland in a real session, a fake in tests.
//
// User-interface thread only. Calls to the portal never block: answers come as Response signals.
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <map>
#include <set>
#include <memory>
#include <string>

#include "platform/hot_key_platform.h"
#include "platform/qt/portal_shortcut.h"

class QDBusMessage;

namespace svk::platform {

class PortalHotKeyPlatform : public QObject, public HotKeyPlatform {
    Q_OBJECT
public:
    // `keysReachFocus`: whether the services' synthesised keys reach the focused program (false
    // on a Wayland desktop, where they reach X11 programs only).
    PortalHotKeyPlatform(HotKeyPlatform& services, const QDBusConnection& bus, bool keysReachFocus);
    // The same, owning the services.
    PortalHotKeyPlatform(std::unique_ptr<HotKeyPlatform> services, const QDBusConnection& bus, bool keysReachFocus);
    // Closes the session: the desktop forgets the bindings of this run.
    ~PortalHotKeyPlatform() override;

    // Proposes the key; true when it can be written as a trigger. The desktop's decision comes
    // later (desktopTrigger, the triggers-changed handler).
    bool registerHotKey(int id, unsigned modifiers, int virtualKey) override;
    void unregisterHotKey(int id) override;
    void describeHotKey(int id, const std::string& name, const std::string& caption) override;
    bool desktopOwnsKeys() const override { return true; }
    std::string desktopTrigger(int id) const override;
    DesktopBinding desktopBinding() const override { return binding_; }
    bool synthesisedKeysReachFocus() const override { return keysReachFocus_; }

    void sendKey(int virtualKey, bool down) override { services_.sendKey(virtualKey, down); }
    int virtualKeyOf(char character) override { return services_.virtualKeyOf(character); }
    bool blockInput(bool block) override { return services_.blockInput(block); }
    ClipboardStatus readClipboardText(std::string& text) override { return services_.readClipboardText(text); }
    ClipboardStatus openClipboardForText() override { return services_.openClipboardForText(); }
    ClipboardStatus putClipboardText(const std::string& text, bool secret) override {
        return services_.putClipboardText(text, secret);
    }
    std::uint64_t clipboardSequence() override { return services_.clipboardSequence(); }
    void rememberFocus() override { services_.rememberFocus(); }
    void restoreFocus() override { services_.restoreFocus(); }
    void pause(int milliseconds) override { services_.pause(milliseconds); }

    // Whether a session with bound shortcuts is open now (for tests and the Settings page).
    bool bound() const { return bound_; }

signals:
    // A BindShortcuts answer arrived (successful or not): tests wait for it.
    void bindAnswered(bool success);

private slots:
    void onActivated(const QDBusMessage& message);
    void onShortcutsChanged(const QDBusMessage& message);
    void onPortalOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

private:
    struct Wanted {
        std::string name;
        std::string caption;
        std::string trigger;  // empty: no key proposed
        bool registered = false;
    };
    class Request;

    // The next request's token and the object path its answer comes from.
    QString nextToken();
    QString requestPath(const QString& token) const;
    // Sends a portal call whose answer comes as a Response on the request object; `answered` gets
    // the response code and results.
    void callWithRequest(const QString& method, const QVariantList& arguments, const QString& token,
                         std::function<void(uint, const QVariantMap&)> answered);
    void scheduleBind();
    void closeSession();
    void createSessionAndBind();
    void bindShortcuts();
    // Asks the desktop's triggers; `then` learns whether the answer came.
    void listShortcuts(std::function<void(bool listed)> then = {});
    PortalShortcutList wantedShortcuts() const;
    static QString wishesOf(const PortalShortcutList& shortcuts);
    // Whether the desktop has listed every one of the shortcuts in this session.
    bool listsAll(const PortalShortcutList& shortcuts) const;
    // Reads the triggers of an a(sa{sv}) list; tells the handler when they changed.
    void takeTriggers(const QVariant& shortcuts);
    std::string idName(int id) const;
    int idOf(const QString& name) const;

    std::unique_ptr<HotKeyPlatform> ownedServices_;
    HotKeyPlatform& services_;
    QDBusConnection bus_;
    bool keysReachFocus_;
    QDBusServiceWatcher watcher_;
    QTimer bindTimer_;
    std::map<int, Wanted> wanted_;
    std::map<int, std::string> triggers_;  // what the desktop says, by id
    QString session_;                      // object path of the open session; empty when none
    bool creating_ = false;                // CreateSession sent, no answer yet
    bool bound_ = false;
    DesktopBinding binding_ = DesktopBinding::NotAsked;
    std::set<QString> listed_;  // shortcut ids the desktop listed in this session
    QString boundWishes_;  // what the open session was asked to bind
    unsigned long long tokens_ = 0;
    unsigned long long generation_ = 0;  // answers of an older session are dropped
};

}  // namespace svk::platform
