#include "shell/main_window.h"

#include <chrono>

#include <QCloseEvent>
#include <QCursor>
#include <QResizeEvent>
#include <QTimer>
#include <QTreeWidget>

#include "dialogs/check_password.h"
#include "dialogs/owned_messages.h"
#include "dialogs/splitter_bar.h"
#include "dialogs/store_unlock_offer.h"
#include "jobs/file_job_owner.h"
#include "platform/hot_key_platform.h"
#include "platform/message_seam.h"
#include "platform/qt/desktop_hot_key_platform.h"
#include "platform/qt/system_clipboard.h"
#include "resources/page_ids.h"
#include "resources/window_messages.h"
#include "shell/command_ids.h"
#include "shell/main_toolbar.h"
#include "shell/navigation/left_panel.h"
#include "shell/navigation/right_panel.h"
#include "shell/product.h"
#include "shell/quick_hot_keys.h"
#include "shell/tray_menu.h"
#include "shell/work_folder_cleanup.h"
#include "store/app_settings.h"
#include "store/clipboard_lifetime.h"
#include "store/data_folder_lock.h"
#include "store/store_encryption.h"
#include "ui/image_resources.h"
#include "ui/window_message_event.h"

namespace svk {

namespace {

constexpr int kSplitterWidth = 3;
constexpr int kShowNormal = 1;
constexpr int kShowMinimised = 2;
constexpr int kShowMaximised = 3;
// Another writer holds the data folder's lock for the few milliseconds of a read and a save.
constexpr std::chrono::seconds kDataFolderLockWait{5};
constexpr char kNotSavedThisRun[] =
    " The settings and stored passwords are read, but not saved in this run, so that its change is not lost.";

// Offers a page's running job to the exit routine when the page knows how.
FileJobOwner* jobOwnerOf(QWidget* page) { return dynamic_cast<FileJobOwner*>(page); }

}  // namespace

CMainWindow::CMainWindow(AppSettings& settings, MainWindowServices services)
    : QWidget(nullptr), settings_(settings), services_(std::move(services)) {
    setWindowTitle(QString::fromLatin1(kProductDisplayName));
    setWindowIcon(ui::iconById(ui::kIconApplication));
    setObjectName(QString::fromLatin1(kWindowClassName));
    trayHost_ = std::move(services_.trayIconHost);
    // One owner of the running flags for both work pages and the exit routine.
    if (services_.jobFlags != nullptr) jobFlags_ = services_.jobFlags;
    services_.workPages.jobFlags = jobFlags_;
    if (!trayHost_) trayHost_ = std::make_unique<platform::SystemTrayIconHost>();
    sessionKind_ = services_.sessionKind ? *services_.sessionKind
                                         : platform::detectSessionKind(QProcessEnvironment::systemEnvironment(),
                                                                       QDBusConnection::sessionBus());
    if (services_.hotKeyPlatform == nullptr)
        ownedHotKeyPlatform_ = platform::createDesktopHotKeyPlatform(sessionKind_, QDBusConnection::sessionBus());
    if (platform::HotKeyPlatform* hotKeys = hotKeyPlatform()) {
        quickHotKeys_ = std::make_unique<CQuickHotKeys>(settings_, *hotKeys, this);
        quickHotKeys_->setPutWindowAway([this] { putAway(); });
        quickHotKeys_->setCommandKeysReachFocus(sessionKind_ == platform::SessionKind::X11);
        hotKeys->setHotKeyHandler([this](int id) { OnQuickHotKey(id); });
    }
}

CMainWindow::~CMainWindow() {
    installStoreUnlocker({});
    if (platform::HotKeyPlatform* hotKeys = hotKeyPlatform()) {
        hotKeys->setHotKeyHandler({});
        hotKeys->setTriggersChangedHandler({});
    }
    quickHotKeys_.reset();  // before the platform it uses
    registry_.clear();
    delete trayMenu_.data();
}

bool CMainWindow::InitialiseMainWindow() {
    // The data files are read now and saved until the exit: the data folder's lock is held all
    // that time, so that no other program's change to them is saved over (or ours over theirs).
    int cause = 0;
    const DataFolderLock::Outcome locked = settings_.lockDataFolder(kDataFolderLockWait, cause);
    if (locked != DataFolderLock::Outcome::Held)
        ShowMessage("Error", "", dataFolderNotLockedText(settings_.dataFolder, locked, cause) + kNotSavedThisRun,
                    kIconExclamation);
    settings_.settingsFileMissing = false;
    settings_.loadSettings();
    // Secrets the program puts on the clipboard live as long as the user chose.
    platform::setSecretLifetime(chosenClipboardClearSeconds(settings_.dataFolder));
    settings_.storedPasswords.decideStoreMode();

    toolbar_ = new CMainToolbar(settings_.storedPasswords.storeLocked, this);
    toolbar_->setGeometry(0, 0, width(), toolbar_->sizeHint().height());  // a toolbar sizes itself
    connect(toolbar_, &CMainToolbar::commandClicked, this, &CMainWindow::onCommand);

    rightPanel_ = new CWindowRightPanel(this);
    rightPanel_->setGeometry(0, 0, 0, 0);
    registry_.setConfirmLeave([this] { return ConfirmLeaveSettings(); });
    registry_.setPageShown([this](const CPageWindow& page) { onPageShown(page); });
    pages_ = createPages(rightPanel_, registry_, settings_, services_.workPages, services_.helpFile);
    if (pages_.settings != nullptr) {
        SettingsPageServices pageServices;
        pageServices.hotKeys = hotKeyPlatform();
        pageServices.sessionKind = sessionKind_;
        pageServices.unlockStore = [this] { return unlockStoredPasswords(); };
        // The password dialogs offer the same unlock while the list is locked.
        installStoreUnlocker([this] { return unlockStoredPasswords(); });
        pageServices.autostartEntryPath = services_.autostartEntryPath;
        pages_.settings->initialise(settings_, std::move(pageServices));
        connect(this, &CMainWindow::storedPasswordsChanged, pages_.settings, &CWindowProxySettings::onStoreStateChanged);
    }
    // Locking and unlocking empty and fill the table of stored passwords and grey the import and export.
    if (pages_.storedPasswords != nullptr)
        connect(this, &CMainWindow::storedPasswordsChanged, pages_.storedPasswords, &CWindowStoredPasswords::Refresh);
    if (pages_.importExport != nullptr)
        connect(this, &CMainWindow::storedPasswordsChanged, pages_.importExport, &CWindowImportExport::Refresh);

    if (settings_.storedPasswords.storeMode == kStorePlain)
        settings_.storedPasswords.loadStoredPasswords(settings_.storePath);
    pages_.storedPasswords->Refresh();

    leftPanel_ = new CWindowLeftPanel(this);
    leftPanel_->setGeometry(0, 0, 0, 0);
    leftPanel_->setUp(this);

    initialSplitterPosition_ = settings_.splitterPosition;
    splitter_ = new ui::CSplitterBar(QRect(settings_.splitterPosition, 0, 0, 0), this, kSplitterBarId);
    splitter_->SetOrientation(ui::CSplitterBar::kVertical);
    splitter_->show();

    registry_.ShowPage(kPageSettings);
    if (leftPanel_->tree() != nullptr) leftPanel_->tree()->setFocus();

    RegisterQuickHotKeys();

    trayMenu_ = new CTrayMenu;
    connect(trayMenu_, &CTrayMenu::commandChosen, this, &CMainWindow::onCommand);

    if (!settings_.invisibleMode) {
        connect(trayHost_.get(), &platform::TrayIconHost::mouseMessage, this,
                [this](int message) { ui::postWindowMessage(this, WM_TRAY_NOTIFY, kTrayIconId, message); });
        trayIconWanted_ = true;
        addTrayIcon();
        trayWasAvailable_ = trayHost_->available();
        connect(&trayWatch_, &QTimer::timeout, this, &CMainWindow::watchTray);
        trayWatch_.start(kTrayWatchMs);
    }

    move(settings_.windowLeft, settings_.windowTop);
    // The size kept from the last run is the user's, also where it equals a page's minimum.
    userSize_ = QSize(settings_.windowWidth, settings_.windowHeight);
    resize(userSize_);
    if (settings_.windowShowState != 0)
        showWithCommand(settings_.windowShowState);
    else if (!keepsToTray())
        minimiseInPlaceOfTray();  // hidden with no tray, nothing could bring it back
    return true;
}

// --- layout ------------------------------------------------------------------------------------

void CMainWindow::layoutChildren() {
    if (toolbar_ == nullptr || splitter_ == nullptr || leftPanel_ == nullptr || rightPanel_ == nullptr) return;
    if (!isVisible() || isMinimized()) return;
    const int clientWidth = width();
    toolbar_->setGeometry(0, 0, clientWidth, toolbar_->sizeHint().height());
    const QRect area(0, toolbar_->height(), clientWidth, height() - toolbar_->height());
    const int s = std::min(splitter_->x(), clientWidth - 6);
    leftPanel_->setGeometry(area.left(), area.top(), std::max(0, s - area.left()), area.height());
    splitter_->setGeometry(s, area.top(), kSplitterWidth, area.height());
    update(QRect(s, area.top(), kSplitterWidth, area.height()));
    rightPanel_->setGeometry(s + kSplitterWidth, area.top(), std::max(0, clientWidth - s - kSplitterWidth),
                             area.height());
    if (CPageWindow* page = registry_.currentPage()) page->setGeometry(rightPanel_->rect());
    splitter_->SetRange(initialSplitterPosition_,
                        splitterMaximum(clientWidth, registry_.currentMinimumSize().width()));
    // The panel has its width now; the minimum counts it from the first layout on.
    adoptMinimumSize();
}

int CMainWindow::navigationPanelWidth() const {
    // Before the first layout (during set-up) the panel has no size yet, but it will end where the
    // splitter bar stands.
    if (leftPanel_ != nullptr && leftPanel_->width() > 0) return leftPanel_->width();
    if (splitter_ != nullptr) return splitter_->x();
    return settings_.splitterPosition;
}

// Whenever the page or the panels change: the window may not be smaller than the page's minimum
// beside the navigation panel, and a window that is smaller grows, also when the minimum itself
// did not change (Qt only enforces a minimum when it changes). It grows from the size the user
// gave it, so that after a larger page a smaller one has that size again.
void CMainWindow::adoptMinimumSize() {
    const int toolbarHeight = toolbar_ != nullptr ? toolbar_->height() : 0;
    const QSize minimum = minimumMainWindowSize(registry_.currentMinimumSize(), navigationPanelWidth(), toolbarHeight);
    const QSize wanted = (userSize_.isValid() ? userSize_ : size()).expandedTo(minimum);
    const bool free = !isMaximized() && !isFullScreen();
    // A larger minimum resizes the window at once: that size is the page's, not the user's.
    if (free) requestedSize_ = wanted;
    setMinimumSize(minimum);
    if (!free || wanted == size()) return;
    resize(wanted);
}

void CMainWindow::onPageShown(const CPageWindow& page) {
    adoptMinimumSize();
    if (splitter_ != nullptr)
        splitter_->SetRange(initialSplitterPosition_, splitterMaximum(width(), page.pageMinimumSize().width()));
}

void CMainWindow::onSplitterMoved(int distance) {
    if (leftPanel_ == nullptr || rightPanel_ == nullptr) return;
    ui::CSplitterBar::AdjustPaneEdge(leftPanel_, distance, 1);
    ui::CSplitterBar::AdjustPaneEdge(rightPanel_, distance, 2);
    if (CPageWindow* page = registry_.currentPage()) page->setGeometry(rightPanel_->rect());
    // The bar moves itself only after this message; a window that must grow for the wider panel
    // lays itself out after that, or the layout would put the panels back at the old place.
    QMetaObject::invokeMethod(this, [this] { adoptMinimumSize(); }, Qt::QueuedConnection);
}

void CMainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Any size but the one given for a page's minimum is the user's (or the start's).
    if (event->size() != requestedSize_ && !isMaximized() && !isFullScreen()) userSize_ = event->size();
    layoutChildren();
}

void CMainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    layoutChildren();
}

void CMainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    layoutChildren();
    // Restored from the task bar (or by a second launch): after this event, not inside it.
    if (contentsGuarded_ && !isMinimized() && isVisible())
        QTimer::singleShot(0, this, [this] { askRestorePassword(); });
}

// --- window messages ----------------------------------------------------------------------------

void CMainWindow::customEvent(QEvent* event) {
    ui::WindowMessageEvent* message = ui::asWindowMessage(event);
    if (message == nullptr) return QWidget::customEvent(event);
    switch (message->number()) {
        case WM_TRAY_NOTIFY:
            onTrayNotify(static_cast<int>(message->wParam()), static_cast<int>(message->lParam()));
            break;
        case WM_SPLITTER_MOVED:
            onSplitterMoved(static_cast<int>(message->lParam()));
            message->setResult(0);
            break;
        case WM_SHOW_PAGE:
            message->setResult(registry_.ShowPage(static_cast<int>(message->wParam())));
            break;
        default:
            break;
    }
}

void CMainWindow::onTrayNotify(int iconId, int mouseMessage) {
    if (iconId != kTrayIconId) return;
    // One click opens the window, as tray programs on Linux desktops do; the double click too. The
    // second click of a double click finds the start-up password's dialog open and leaves it.
    if (mouseMessage == platform::kTrayLeftButtonDown || mouseMessage == platform::kTrayLeftDoubleClick) {
        if (CCheckPassword::anyOpen()) return;
        bringToForeground();
        ShowMainWindow();
    } else if (mouseMessage == platform::kTrayRightButtonDown && trayMenu_ != nullptr) {
        const QPoint cursor = QCursor::pos();
        bringToForeground();
        trayMenu_->openAt(cursor);
    }
}

// --- closing, showing ---------------------------------------------------------------------------

void CMainWindow::closeEvent(QCloseEvent* event) {
    // Closing only puts the window away; it ends through the exit routine alone.
    event->ignore();
    if (ConfirmLeaveSettings()) putAway();
}

// --- without a tray -----------------------------------------------------------------------------

bool CMainWindow::keepsToTray() const {
    // Invisible mode has no icon by design: a second launch brings the window back.
    if (settings_.invisibleMode) return true;
    return trayHost_->added() && trayHost_->available();
}

void CMainWindow::addTrayIcon() {
    if (!trayIconWanted_ || shutDown_ || shutdownRunning_) return;
    trayHost_->add(ui::iconById(ui::kIconTrayPadlock), QString::fromLatin1(kProductDisplayName) + " \n");
}

void CMainWindow::putAway() {
    if (keepsToTray()) {
        hide();
        return;
    }
    minimiseInPlaceOfTray();
}

void CMainWindow::minimiseInPlaceOfTray() {
    // Hidden, the window would be guarded by the start-up password on its way back; minimised in
    // its place it is guarded the same way.
    if (settings_.protectWithPassword) guardContents(true);
    showMinimized();
}

void CMainWindow::guardContents(bool guard) {
    contentsGuarded_ = guard;
    for (QWidget* part : {static_cast<QWidget*>(toolbar_), static_cast<QWidget*>(leftPanel_),
                          static_cast<QWidget*>(splitter_), static_cast<QWidget*>(rightPanel_)})
        if (part != nullptr) part->setVisible(!guard);
    if (!guard) layoutChildren();
}

void CMainWindow::askRestorePassword() {
    if (!contentsGuarded_ || askingRestorePassword_ || isMinimized() || !isVisible() || shutDown_) return;
    askingRestorePassword_ = true;
    CCheckPassword dialog(settings_, UnlockPurpose::StartupPassword, this);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    askingRestorePassword_ = false;
    if (accepted) {
        guardContents(false);
        raise();
        activateWindow();
    } else {
        showMinimized();
    }
}

void CMainWindow::watchTray() {
    if (shutDown_ || shutdownRunning_) return;
    const bool available = trayHost_->available();
    if (available && !trayWasAvailable_) addTrayIcon();
    trayWasAvailable_ = available;
    // Hidden with no tray to come back from (the host ended, also between two looks): the task
    // bar takes the window.
    if (!keepsToTray() && !isVisible()) minimiseInPlaceOfTray();
}

void CMainWindow::showWithCommand(int showCommand) {
    switch (showCommand) {
        case kShowMinimised:
        case 6:   // minimise
        case 7:   // minimised, not activated
        case 11:  // forced minimise
            showMinimized();
            break;
        case kShowMaximised:
            showMaximized();
            break;
        default:
            showNormal();
            break;
    }
}

void CMainWindow::bringToForeground() {
    if (!isVisible()) return;
    raise();
    activateWindow();
}

void CMainWindow::ShowMainWindow() {
    if (settings_.protectWithPassword && (!isVisible() || contentsGuarded_)) {
        CCheckPassword dialog(settings_, UnlockPurpose::StartupPassword);
        dialog.renewStartupPasswordForm();
        if (dialog.exec() != QDialog::Accepted) {
            settings_.windowShowState = 0;
            return;
        }
        guardContents(false);
        if (settings_.windowShowState == 0) settings_.windowShowState = kShowNormal;
    }
    int showCommand = settings_.windowShowState;
    if ((isMinimized() || !isVisible()) && !settings_.protectWithPassword) showCommand = kShowNormal;
    if (showCommand == 0) showCommand = kShowNormal;
    showWithCommand(showCommand);
    raise();
    activateWindow();
}

bool CMainWindow::ConfirmLeaveSettings() {
    CWindowProxySettings* page = pages_.settings;
    if (page == nullptr || !page->isDirty()) return true;
    if (!AskOwnedYesNo(this, "Warning", "", "You didn't apply any changes. Do you want to reset them?", kIconQuestion))
        return false;
    page->reset();
    return true;
}

// --- commands -----------------------------------------------------------------------------------

void CMainWindow::onCommand(int command) {
    if (shutDown_) return;
    switch (command) {
        case kCmdTools:
            if (!ConfirmLeaveSettings()) return;
            toolbar_->pressButton(kCmdTools);
            leftPanel_->BuildNavigationList(kNavigationTools);
            break;
        case kCmdHelp:
            if (!ConfirmLeaveSettings()) return;
            toolbar_->pressButton(kCmdHelp);
            leftPanel_->BuildNavigationList(kNavigationHelp);
            break;
        case kCmdSave:
            if (!ConfirmLeaveSettings()) return;
            toolbar_->pressButton(kCmdSave);
            settings_.saveSettings();
            settings_.storedPasswords.persistStoredPasswords();
            ShowOwnedMessage(this, kProductDisplayName, "", "All settings have been saved.", kIconInformation);
            toolbar_->releaseButton(kCmdSave);
            break;
        case kCmdExit:
        case kCmdTrayExit:
            if (!ConfirmLeaveSettings()) return;
            Shutdown();
            break;
        case kCmdTrayOpen:
            ShowMainWindow();
            break;
        case kCmdTrayAbout:
            showHelpPage(kPageAbout);
            break;
        case kCmdTrayHelp:
            showHelpPage(kPageHelp);
            break;
        case kCmdTrayCheckVersion:
            showHelpPage(kPageCheckForUpdates);
            break;
        case kCmdLock:
        case kCmdTrayLock:
            toggleStoreLock();
            break;
        case kCmdCancel:
        case kCmdClose:
        default:
            break;
    }
}

void CMainWindow::showHelpPage(int pageId) {
    if (!ConfirmLeaveSettings()) return;
    ShowMainWindow();
    toolbar_->pressButton(kCmdHelp);
    leftPanel_->BuildNavigationList(kNavigationHelp);
    leftPanel_->SelectPageItem(pageId);
}

// --- hot keys -----------------------------------------------------------------------------------

platform::HotKeyPlatform* CMainWindow::hotKeyPlatform() const {
    return services_.hotKeyPlatform != nullptr ? services_.hotKeyPlatform : ownedHotKeyPlatform_.get();
}

void CMainWindow::RegisterQuickHotKeys() {
    if (quickHotKeys_) quickHotKeys_->RegisterQuickHotKeys();
}

void CMainWindow::UnregisterQuickHotKeys() {
    if (quickHotKeys_) quickHotKeys_->UnregisterQuickHotKeys();
}

void CMainWindow::OnQuickHotKey(int id) {
    if (quickHotKeys_ && !shutDown_) quickHotKeys_->OnQuickHotKey(id);
}

bool CMainWindow::runHotKeyCommand(const std::string& name) {
    const int id = hotKeyIdOf(name);
    if (id == 0) return false;
    // Later: the caller (the channel to a second launch, the start-up) must not wait for a
    // sequence with dialogs.
    QTimer::singleShot(0, this, [this, id] {
        if (quickHotKeys_ && !shutDown_) quickHotKeys_->OnQuickHotKey(id, HotKeySource::Command);
    });
    return quickHotKeys_ != nullptr;
}

bool CMainWindow::performHotKeyCommand(const QByteArray& name) { return runHotKeyCommand(name.toStdString()); }

// --- locking the stored passwords ---------------------------------------------------------------

void CMainWindow::toggleStoreLock() {
    const StoredPasswordList& list = settings_.storedPasswords;
    if (!list.encrypted()) {
        ShowOwnedMessage(this, "Warning", "", kStoreNotEncrypted, kIconExclamation);
        return;
    }
    if (list.storeLocked)
        unlockStoredPasswords();
    else
        lockStoredPasswords();
}

void CMainWindow::lockStoredPasswords() {
    StoredPasswordList& list = settings_.storedPasswords;
    if (!list.encrypted() || list.storeLocked) return;
    // Locked, the list cannot be saved; what is not on disk now would be lost. A failed save is
    // reported and keeps the store open.
    if (!list.persistStoredPasswords()) return;
    list.lockStore();
    if (toolbar_ != nullptr) toolbar_->setLockText(true);
    emit storedPasswordsChanged();
}

bool CMainWindow::unlockStoredPasswords() {
    StoredPasswordList& list = settings_.storedPasswords;
    if (!list.storeLocked) return true;
    CCheckPassword dialog(settings_, UnlockPurpose::StoredPasswords, isVisible() ? this : nullptr);
    const bool unlocked = dialog.exec() == QDialog::Accepted;
    if (!unlocked) return false;
    // The variant stays as it is: only the user's own switch (Settings, the companion) changes it.
    if (toolbar_ != nullptr) toolbar_->setLockText(false);
    emit storedPasswordsChanged();
    return true;
}

// --- second launch ------------------------------------------------------------------------------

platform::InstanceWindowState CMainWindow::instanceWindowState() { return {isVisible(), isMinimized()}; }

void CMainWindow::performInstanceCommand(platform::InstanceCommand command) {
    if (shutDown_) return;
    switch (command) {
        case platform::InstanceCommand::ShowNormal:
            showNormal();
            break;
        case platform::InstanceCommand::Restore:
            // Back to the state before minimising (which may be maximised).
            setWindowState(windowState() & ~Qt::WindowMinimized);
            show();
            break;
        case platform::InstanceCommand::BringToFront:
            bringToForeground();
            break;
    }
}

// --- exit ---------------------------------------------------------------------------------------

void CMainWindow::onSessionEnding() { Shutdown(); }

bool CMainWindow::confirmExitDuringJob(bool encryption) {
    if (jobFlags_->of(encryption ? JobKind::Encryption : JobKind::Decryption).load() == 0) return true;

    FileJobOwner* owner = encryption ? services_.encryptionJobs : services_.decryptionJobs;
    if (owner == nullptr) owner = jobOwnerOf(encryption ? static_cast<QWidget*>(pages_.encryption)
                                                        : static_cast<QWidget*>(pages_.decryption));
    // Paused while the question is open; the job's own messages are still served meanwhile, by
    // the question's event loop.
    if (owner != nullptr) owner->pauseJob();
    const bool mayLoseData = owner != nullptr && owner->finalCopyOfSameFileRuns();
    const char* text = nullptr;
    if (encryption)
        text = mayLoseData ? "Your data are being encrypted.\nAttention! It can be lost!\nDo you really want to exit?"
                           : "Your data are being encrypted. Do you really want to exit?";
    else
        text = mayLoseData ? "Your data are being decrypted.\nAttention! It can be lost!\nDo you really want to exit?"
                           : "Your data are being decrypted. Do you really want to exit?";
    const bool exit = AskOwnedYesNo(this, "Attention!", "", text, kIconQuestion);
    if (owner != nullptr) owner->resumeJob();
    if (!exit) return false;
    if (owner != nullptr) owner->abortJob();
    return true;
}

void CMainWindow::storeWindowState() {
    const bool normal = !isMinimized() && !isMaximized();
    QRect restored = normal ? geometry() : normalGeometry();
    if (!restored.isValid()) restored = geometry();
    // Position of the frame, size of the client area: what the next start gives move() and resize().
    const QPoint frameOffset = pos() - geometry().topLeft();
    settings_.windowLeft = restored.left() + frameOffset.x();
    settings_.windowTop = restored.top() + frameOffset.y();
    settings_.windowWidth = restored.width();
    settings_.windowHeight = restored.height();
    // A window guarded in the task bar stands for a hidden one.
    settings_.windowShowState = !isVisible() || contentsGuarded_ ? 0
                                : isMinimized()                  ? kShowMinimised
                                : isMaximized()                  ? kShowMaximised
                                                                 : kShowNormal;
    if (splitter_ != nullptr) settings_.splitterPosition = splitter_->x();
}

void CMainWindow::Shutdown() {
    if (shutdownRunning_ || shutDown_) return;
    shutdownRunning_ = true;
    // Each question pauses its job while it is open; No keeps the program (and the job) going.
    if (!confirmExitDuringJob(true) || !confirmExitDuringJob(false)) {
        shutdownRunning_ = false;
        return;
    }

    if (!services_.workFolder.empty()) deleteTemporaryFiles(services_.workFolder);

    trayWatch_.stop();
    trayHost_->remove();
    delete trayMenu_.data();

    storeWindowState();

    UnregisterQuickHotKeys();
    registry_.clear();

    settings_.saveSettings();
    settings_.storedPasswords.persistStoredPasswords();

    shutDown_ = true;
    shutdownRunning_ = false;
    QTimer::singleShot(kExitGraceMs, this, [this] {
        hide();
        emit finished();
    });
}

}  // namespace svk
