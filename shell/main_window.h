#pragma once
// CMainWindow: the program's only top-level window. A toolbar along the top, below it the
// navigation panel, the splitter bar and the right panel with the current page; the tray icon and
// its menu; the commands; the exit routine. Closing the window only hides it; where no tray host
// runs (GNOME without an extension, say), it is minimised instead, so that the task bar brings it
// back, behind the start-up password when one is set.
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "platform/qt/session_kind.h"
#include "platform/qt/single_instance.h"
#include "platform/qt/tray_icon_host.h"
#include "jobs/job_running_flags.h"
#include "shell/navigation/page_registry.h"
#include "shell/navigation/page_set.h"
#include "shell/tray_menu.h"

namespace svk::ui {
class CSplitterBar;
}

namespace svk::platform {
class HotKeyPlatform;
}

namespace svk {

class AppSettings;
class CMainToolbar;
class CWindowLeftPanel;
class CWindowRightPanel;
class CQuickHotKeys;
class FileJobOwner;

// "Lock" on stored passwords that are not encrypted.
inline constexpr char kStoreNotEncrypted[] =
    "The stored passwords are not encrypted, so there is nothing to lock. To encrypt them with a "
    "password of their own, switch on \"Encrypt Stored Passwords\" on the Settings page.";

// What the main window gets from outside; tests replace the parts with fakes.
struct MainWindowServices {
    // The tray icon; null: the desktop's tray.
    std::unique_ptr<platform::TrayIconHost> trayIconHost;
    // Global hot keys, synthesised keys, input blocking and the clipboard of the hot-key
    // sequence; null: the one for the session (the X server's, or the desktop portal's on a
    // Wayland desktop that offers it), else no hot keys.
    platform::HotKeyPlatform* hotKeyPlatform = nullptr;
    // The kind of desktop session; unset: told from the environment and the session bus.
    std::optional<platform::SessionKind> sessionKind;
    // Reach running file jobs at exit; null: the Encryption and Decryption pages, when they offer it.
    FileJobOwner* encryptionJobs = nullptr;
    FileJobOwner* decryptionJobs = nullptr;
    // Whether a file job of either direction runs; null: the main window's own, which it hands
    // to both work pages.
    JobRunningFlags* jobFlags = nullptr;
    // The work folder emptied of ".tmp" files at exit (the one in the application-data folder);
    // empty: none.
    std::string workFolder;
    // The compiled help file the Help page opens; empty: none (the page says it is missing).
    QString helpFile;
    // The autostart entry the Settings page writes or removes; empty: the user's.
    std::string autostartEntryPath;
    // The password dialog, file dialogs and clipboard of the Encryption and Decryption pages
    // (their settings are the main window's); nulls: the real ones.
    WorkPageServices workPages;
};

class CMainWindow : public QWidget, public platform::InstanceCommandHandler {
    Q_OBJECT
public:
    // Grace given to cancelled jobs between the end of the exit routine and the window's end.
    static constexpr int kExitGraceMs = 500;

    explicit CMainWindow(AppSettings& settings, MainWindowServices services = {});
    ~CMainWindow() override;

    // Set-up, once, after construction: settings, stored passwords, toolbar, pages, panels,
    // splitter, hot keys, tray, placement. True on success.
    bool InitialiseMainWindow();
    // The exit routine: asks about running jobs (and may return with the program going on),
    // cleans up, saves, and after the grace emits finished().
    void Shutdown();
    // "Open Main Window": asks the start-up password first when the window is hidden and
    // protected.
    void ShowMainWindow();
    // True when the Settings page has no unapplied changes or the user agreed to reset them.
    bool ConfirmLeaveSettings();
    // Runs a command of the toolbar or the tray menu.
    void onCommand(int command);

    // The global hot keys: registered by the set-up, unregistered by the exit routine; a pressed
    // one runs the quick encryption or decryption of the selection in another program.
    void RegisterQuickHotKeys();
    void UnregisterQuickHotKeys();
    void OnQuickHotKey(int id);
    CQuickHotKeys* quickHotKeys() const { return quickHotKeys_.get(); }

    // "Lock"/"Unlock" (toolbar 2003, tray 64). Locking saves the encrypted stored passwords and
    // forgets them and their key until "Unlock" asks the stored-passwords password again; a plain
    // store has nothing to lock and says so.
    void toggleStoreLock();
    // Asks the stored-passwords password (CCheckPassword for the stored passwords); true when the
    // store is open afterwards. Used by "Unlock" here and on the Settings page.
    bool unlockStoredPasswords();
    void lockStoredPasswords();

    // Second launch (platform::InstanceCommandHandler).
    platform::InstanceWindowState instanceWindowState() override;
    void performInstanceCommand(platform::InstanceCommand command) override;
    bool performHotKeyCommand(const QByteArray& name) override;
    // A hot key named by the command line (`--hot-key NAME`): the same sequence as its key, from
    // the event loop. False for a name that is not a hot key's.
    bool runHotKeyCommand(const std::string& name);

    // Parts, for the pages and for tests.
    CMainToolbar* toolbar() const { return toolbar_; }
    CTrayMenu* trayMenu() const { return trayMenu_; }
    platform::TrayIconHost* trayIconHost() const { return trayHost_.get(); }
    CWindowLeftPanel* leftPanel() const { return leftPanel_; }
    CWindowRightPanel* rightPanel() const { return rightPanel_; }
    ui::CSplitterBar* splitterBar() const { return splitter_; }
    PageRegistry& pageRegistry() { return registry_; }
    const PageSet& pages() const { return pages_; }
    AppSettings& settings() const { return settings_; }
    platform::SessionKind sessionKind() const { return sessionKind_; }
    // True once the exit routine has run to its end.
    bool shutDown() const { return shutDown_; }
    // Whether the window stands minimised in the task bar in place of the tray, its contents out
    // of sight until the start-up password is given.
    bool contentsGuarded() const { return contentsGuarded_; }
    // Closing, or a hot key's sequence: into the tray when there is one to come back from (or in
    // invisible mode), else minimised into the task bar.
    void putAway();
    // How often the tray host is looked for: one may start or end at any time.
    static constexpr int kTrayWatchMs = 2000;

public slots:
    // The session ends (log-off, SIGTERM, SIGHUP, SIGINT): the exit routine.
    void onSessionEnding();

signals:
    // The exit routine has ended and its grace is over: the event loop should end.
    void finished();
    // The stored-password list was locked or unlocked: every page that shows it (or the lock
    // state) refreshes. The Settings and Stored Passwords pages are connected at set-up; other
    // pages may subscribe.
    void storedPasswordsChanged();

protected:
    void customEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutChildren();
    void adoptMinimumSize();
    int navigationPanelWidth() const;
    void onPageShown(const CPageWindow& page);
    void onTrayNotify(int iconId, int mouseMessage);
    void onSplitterMoved(int distance);
    void showWithCommand(int showCommand);
    void bringToForeground();
    void showHelpPage(int pageId);
    // One running job: pause, ask, resume, cancel on Yes. False when the user answered No.
    bool confirmExitDuringJob(bool encryption);
    void storeWindowState();
    // The services' hot-key platform, else the X server's; null without either.
    platform::HotKeyPlatform* hotKeyPlatform() const;
    // Whether closing may hide the window: a tray icon to come back from, or invisible mode.
    bool keepsToTray() const;
    void addTrayIcon();
    // A tray host started or ended: the icon appears, or a hidden window comes back minimised.
    // Looks every kTrayWatchMs.
    void watchTray();
    // Hides the window's contents (true) while it waits minimised behind the start-up password.
    void guardContents(bool guard);
    void minimiseInPlaceOfTray();
    // A guarded window was restored from the task bar: the start-up password, or minimised again.
    void askRestorePassword();

    AppSettings& settings_;
    MainWindowServices services_;
    platform::SessionKind sessionKind_ = platform::SessionKind::X11;
    std::unique_ptr<platform::TrayIconHost> trayHost_;
    std::unique_ptr<platform::HotKeyPlatform> ownedHotKeyPlatform_;
    std::unique_ptr<CQuickHotKeys> quickHotKeys_;
    CMainToolbar* toolbar_ = nullptr;
    CWindowLeftPanel* leftPanel_ = nullptr;
    CWindowRightPanel* rightPanel_ = nullptr;
    ui::CSplitterBar* splitter_ = nullptr;
    QPointer<CTrayMenu> trayMenu_;
    PageRegistry registry_;
    JobRunningFlags ownJobFlags_;
    JobRunningFlags* jobFlags_ = &ownJobFlags_;
    PageSet pages_;
    int initialSplitterPosition_ = 0;
    QTimer trayWatch_;
    bool trayWasAvailable_ = false;
    bool trayIconWanted_ = false;
    bool contentsGuarded_ = false;
    bool askingRestorePassword_ = false;
    bool shutdownRunning_ = false;
    bool shutDown_ = false;
    // The size the user gave the window (or it started with), and the last size the window gave
    // itself for a page's minimum: a page that needs more grows the window for as long as it is
    // shown, the next one that needs less gives the user's size back.
    QSize userSize_;
    QSize requestedSize_;
};

}  // namespace svk
