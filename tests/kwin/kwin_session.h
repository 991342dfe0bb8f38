#pragma once
// A real KDE Wayland desktop for the tests, started by the constructor and stopped by the
// destructor: a private session bus (no service activation: only what is started here runs),
// KWin on a virtual output with XWayland, and Debian's portal frontend (xdg-desktop-portal) with
// the KDE back end (xdg-desktop-portal-kde). KWin runs kglobalaccel inside itself, so a bound
// shortcut is pressed through its D-Bus interface (the virtual output has no keyboard).
#include <QDBusConnection>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "tests/support/private_bus.h"
#include "tests/support/test_paths.h"

namespace svk::test {

class KwinSession {
public:
    KwinSession();
    ~KwinSession();
    KwinSession(const KwinSession&) = delete;
    KwinSession& operator=(const KwinSession&) = delete;

    // Empty when everything runs; else why not.
    QString failure;

    // For a program of the session: its bus, Wayland socket (a full path) and X display, the
    // desktop's name and a Wayland session type. Folders of the program's own are the caller's.
    QProcessEnvironment programEnvironment() const;
    QDBusConnection bus() const { return bus_.connection(); }
    QString xDisplay() const { return xDisplay_; }

    // The Wayland clipboard as a Wayland-native program sees it (wl-copy, wl-paste).
    bool wlCopy(const QString& text) const;
    // The text on the clipboard; `ok` false when there is none.
    QString wlPaste(bool* ok = nullptr) const;
    // The MIME types offered now.
    QStringList wlTypes() const;

    // The kglobalaccel component that holds a shortcut of that name; empty when none.
    QString componentWith(const QString& shortcut) const;
    // The shortcut's key as kglobalaccel would have matched it: its Activated signal goes out.
    bool invokeShortcut(const QString& shortcut) const;
    // Makes the window with this caption the active one (KWin scripting); false when not found.
    bool activateWindow(const QString& caption) const;
    // Closes the window with this caption as its close button would; false when not found.
    bool closeWindow(const QString& caption) const;
    // Whether a window with this caption is shown (KWin scripting).
    bool hasWindow(const QString& caption) const;
    // The caption of the active window (KWin scripting); empty when none.
    QString activeWindowCaption() const;

    std::string folder(const std::string& name) const { return dir_.file(name); }
    // What the portal frontend and the KDE back end logged.
    QString portalLog() const;
    // The end of KWin's log, for a failure's message.
    QString logTail() const;

private:
    bool startBus();
    bool startKwin();
    bool startPortal();
    QProcessEnvironment baseEnvironment() const;
    // Runs a KWin script; its print() output.
    QString runScript(const QString& source) const;

    TempDir dir_;
    QProcessEnvironment folders_;
    PrivateBus bus_;
    QProcess kwin_;
    QProcess portalBackend_;
    QProcess portalFrontend_;
    QString address_;
    QString waylandSocket_;
    QString xDisplay_;
};

}  // namespace svk::test
