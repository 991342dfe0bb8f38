// The main window's set-up, toolbar, showing and hiding, second-launch commands, tray
// notifications and layout, against fake tray and hot keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <filesystem>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "dialogs/check_password.h"
#include "dialogs/splitter_bar.h"
#include "platform/message_seam.h"
#include "resources/page_ids.h"
#include "resources/templates/check_password_template.h"
#include "resources/templates/stored_passwords_page_template.h"
#include "resources/window_messages.h"
#include "shell/command_ids.h"
#include "shell/main_toolbar.h"
#include "shell/navigation/left_panel.h"
#include "shell/navigation/right_panel.h"
#include "shell/tray_menu.h"
#include "tests/shell/shell_fakes.h"
#include "ui/window_message_event.h"

namespace svk {
namespace {

using test::ShellFixture;

// Each test gets the shell fixture's state as used below: startWindow and a window member,
// writeSettings, the settings, the fake hot keys and tray, the recording seam and the data folder.
class MainWindowTest : public ::testing::Test, public ShellFixture {};

// The toolbar's pressed buttons as command ids; tests compare whole vectors, so the order and the
// count both matter.
std::vector<int> pressed(const CMainWindow& window) { return window.toolbar()->pressedCommands(); }

TEST_F(MainWindowTest, FirstStartUsesTheDefaults) {
    CMainWindow& window = startWindow();
    EXPECT_TRUE(settings.settingsFileMissing);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "Silvervaultkeeperstudio");
    EXPECT_EQ(window.pos(), QPoint(20, 20));
    // The default 640 pixels are narrower than the Settings page beside the navigation panel:
    // the window starts at its minimum width.
    const int toolbarHeight = window.toolbar()->height();
    // Width is 500 (the Settings page's minimum, the same 500 that bounds the splitter below) plus
    // the 140-pixel navigation panel plus 12. Height is the page's 470 plus the toolbar, whose
    // height is read at run time rather than fixed.
    EXPECT_EQ(window.minimumSize(), QSize(500 + 140 + 12, 470 + toolbarHeight));
    // The default 640 is below the 652 minimum, so the window starts exactly at its minimum width.
    EXPECT_EQ(window.size(), QSize(652, 470 + toolbarHeight));
    EXPECT_EQ(window.pageRegistry().currentPageId(), kPageSettings);
    EXPECT_EQ(window.pageRegistry().size(), 9u);
    EXPECT_EQ(window.leftPanel()->mode(), kNavigationStart);
    // The four default hot keys, Ctrl+1 to Ctrl+4.
    EXPECT_EQ(hotKeys.registered.size(), 4u);
    // Registrations are keyed by hot-key id; only the first and the last of the four are checked,
    // each against Control and its digit.
    EXPECT_EQ(hotKeys.registered[160], (platform::FakeHotKeyPlatform::Registration{platform::kModControl, '1'}));
    EXPECT_EQ(hotKeys.registered[163], (platform::FakeHotKeyPlatform::Registration{platform::kModControl, '4'}));
    ASSERT_TRUE(tray->added());
    EXPECT_EQ(tray->toolTip, "Silvervaultkeeperstudio \n");
    EXPECT_FALSE(tray->icon.isNull());
}

TEST_F(MainWindowTest, ToolbarHasSevenButtonsWithTextsAndToolsPressed) {
    CMainWindow& window = startWindow();
    CMainToolbar* toolbar = window.toolbar();
    EXPECT_EQ(ui::controlById(&window, kToolbarId), toolbar);
    const auto& buttons = toolbar->buttons();
    ASSERT_EQ(buttons.size(), 7u);
    // Indexes 2 and 4 are gaps: empty text, disabled, and (by the icon check below) without an
    // icon.
    const char* texts[] = {"Tools", "Help", "", "Lock", "", "Save", "Exit"};
    const bool enabled[] = {true, true, false, true, false, true, true};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(buttons[i]->text(), texts[i]) << i;
        EXPECT_EQ(buttons[i]->isEnabled(), enabled[i]) << i;
        EXPECT_EQ(buttons[i]->iconSize(), QSize(40, 32));
        EXPECT_EQ(buttons[i]->size(), buttons[0]->size()) << "one size for all, gaps included";
        EXPECT_EQ(buttons[i]->icon().isNull(), !enabled[i]) << i;
    }
    // At start-up the Settings page is shown, and only Tools is pressed.
    EXPECT_EQ(pressed(window), std::vector<int>{kCmdTools});
}

TEST_F(MainWindowTest, LockButtonReadsUnlockWhenTheStoredPasswordsStartLocked) {
    // Stored passwords that are kept encrypted start locked, so the same button offers to unlock
    // them.
    writeSettings([](PersistedSettings& s) { s.encryptStoredPasswords = true; });
    CMainWindow& window = startWindow();
    EXPECT_EQ(window.toolbar()->button(kCmdLock)->text(), "Unlock");
}

TEST_F(MainWindowTest, ToolbarPressedStateFollowsTheCommands) {
    CMainWindow& window = startWindow();
    struct Step {
        int command;
        std::vector<int> pressedAfter;
        int page;
    };
    // Each step runs one command, then checks the pressed buttons and the page. The tray's
    // version, help and about commands press Help. Save and Lock keep the page left by the step
    // before (About) and leave nothing pressed.
    const Step steps[] = {
        {kCmdHelp, {kCmdHelp}, kPageAbout},
        {kCmdTools, {kCmdTools}, kPageSettings},
        {kCmdTrayCheckVersion, {kCmdHelp}, kPageCheckForUpdates},
        {kCmdTrayHelp, {kCmdHelp}, kPageHelp},
        {kCmdTools, {kCmdTools}, kPageSettings},
        {kCmdTrayAbout, {kCmdHelp}, kPageAbout},
        {kCmdSave, {}, kPageAbout},  // no button stays pressed after a save
        {kCmdLock, {}, kPageAbout},  // locking presses nothing
    };
    for (const Step& step : steps) {
        // The command goes straight to onCommand, without a button click, so the pressed state is
        // set by the command handling alone.
        window.onCommand(step.command);
        EXPECT_EQ(pressed(window), step.pressedAfter) << "after command " << step.command;
        EXPECT_EQ(window.pageRegistry().currentPageId(), step.page) << "after command " << step.command;
    }
}

TEST_F(MainWindowTest, ClickingAButtonDoesNotToggleItByItself) {
    CMainWindow& window = startWindow();
    // Lock presses nothing, and Help becomes pressed. A second click on Help must not release it,
    // so the buttons do not toggle on their own.
    window.toolbar()->button(kCmdLock)->click();
    window.toolbar()->button(kCmdHelp)->click();
    EXPECT_EQ(pressed(window), std::vector<int>{kCmdHelp});
    window.toolbar()->button(kCmdHelp)->click();
    EXPECT_EQ(pressed(window), std::vector<int>{kCmdHelp}) << "a pressed button stays pressed when clicked again";
}

TEST_F(MainWindowTest, SaveWritesBothFilesAndConfirms) {
    CMainWindow& window = startWindow();
    window.onCommand(kCmdSave);
    ASSERT_EQ(seam.messages().size(), 1u);
    EXPECT_EQ(seam.messages()[0].caption, "Silvervaultkeeperstudio");
    EXPECT_EQ(seam.messages()[0].text, "All settings have been saved.");
    EXPECT_EQ(seam.messages()[0].icon, kIconInformation);
    // Only the byte count of the settings file is checked: 140 bytes.
    EXPECT_EQ(test::readFileBytes(settingsPath()).size(), 140u);
    EXPECT_TRUE(std::filesystem::exists(data.file("forms.dat")));
}

TEST_F(MainWindowTest, StoredPasswordsPageShowsTheListLoadedAtStartUp) {
    writeSettings([](PersistedSettings&) {});
    {
        // A separate AppSettings on the same data folder writes forms.dat before the window
        // exists, so the list can only come from the file read at start-up.
        AppSettings earlier;
        earlier.setDataFolder(data.path() + "/");
        earlier.storedPasswords.append({"alice", "a", "a", "http://a.example", "1", "0"});
        earlier.storedPasswords.append({"bob", "b", "b", "", "0", "0"});
        ASSERT_TRUE(earlier.storedPasswords.saveStoredPasswords(data.file("forms.dat")));
    }
    CMainWindow& window = startWindow();
    auto* list = ui::control<QTreeWidget>(window.pages().storedPasswords, ui::stored_passwords_page::kList);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    // Rows keep the saved order; column 1 holds the name and column 3 reads "Yes" for alice's
    // entry.
    EXPECT_EQ(list->topLevelItem(0)->text(1), "alice");
    EXPECT_EQ(list->topLevelItem(0)->text(3), "Yes");
    EXPECT_EQ(list->topLevelItem(1)->text(1), "bob");
}

TEST_F(MainWindowTest, StartsHiddenWhenItWasHiddenAtExit) {
    writeSettings([](PersistedSettings& s) {
        // Show state 0 means hidden at exit. The tray icon is still added, so the user can reopen
        // the window, and the saved geometry is applied only when it is shown.
        s.windowShowState = 0;
        s.windowLeft = 50;
        s.windowTop = 60;
        s.windowWidth = 700;
        s.windowHeight = 550;
    });
    CMainWindow& window = startWindow();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(tray->added());
    window.ShowMainWindow();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.pos(), QPoint(50, 60));
    EXPECT_EQ(window.size(), QSize(700, 550));
}

TEST_F(MainWindowTest, InvisibleModeAddsNoTrayIcon) {
    // In invisible mode the tray is never asked to add its icon; adds counts those requests.
    writeSettings([](PersistedSettings& s) { s.invisibleMode = true; });
    startWindow();
    EXPECT_EQ(tray->adds, 0);
}

TEST_F(MainWindowTest, ShowStatesAtStartUp) {
    struct Case {
        int showState;
        bool visible, minimised, maximised;
    };
    // Show state 1 is normal, 2 is minimised, 3 is maximised and 0 is hidden, as the expected
    // flags in each case show.
    for (const Case c : {Case{1, true, false, false}, Case{2, true, true, false}, Case{3, true, false, true},
                         Case{0, false, false, false}}) {
        writeSettings([&](PersistedSettings& s) { s.windowShowState = c.showState; });
        CMainWindow& started = startWindow();
        EXPECT_EQ(started.isVisible(), c.visible) << c.showState;
        EXPECT_EQ(started.isMinimized(), c.minimised) << c.showState;
        EXPECT_EQ(started.isMaximized(), c.maximised) << c.showState;
        // The fixture's window is destroyed before the next case, so the next startWindow builds a
        // fresh window from the settings just rewritten.
        window.reset();
    }
}

TEST_F(MainWindowTest, CloseOnlyHides) {
    CMainWindow& window = startWindow();
    // The close is refused and only hides the window; shutDown stays false, so the program keeps
    // running.
    EXPECT_FALSE(window.close());
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.shutDown());
    // Cancel and Close also only hide the window, and the tray's Open shows it again.
    window.onCommand(kCmdCancel);
    window.onCommand(kCmdClose);
    EXPECT_FALSE(window.isVisible());
    window.onCommand(kCmdTrayOpen);
    EXPECT_TRUE(window.isVisible());
}

// --- the start-up password guarding the hidden window ---------------------------------------

class ShowMainWindowTest : public MainWindowTest {
protected:
    // Every test here starts hidden, behind a start-up password. Only the digest is written,
    // computed by AppSettings::setProtectPassword, just as a saved settings file holds it.
    void SetUp() override {
        writeSettings([](PersistedSettings& s) {
            s.windowShowState = 0;
            s.protectWithPassword = true;
            AppSettings digest;
            digest.setProtectPassword("letmein");
            s.protectPasswordDigest = digest.protectPasswordDigest;
        });
    }
    // The handler is armed before the call that opens the modal, because ShowMainWindow does not
    // return while the dialog runs. An empty password cancels the dialog; any other is typed and
    // confirmed with OK.
    static void answer(const QString& password) {
        test::whenModalOpens<CCheckPassword>([password](CCheckPassword* dialog) {
            if (password.isEmpty()) return dialog->reject();
            ui::control<QLineEdit>(dialog, ui::check_password::kPasswordBox)->setText(password);
            ui::control<QPushButton>(dialog, ui::check_password::kOkButton)->click();
        });
    }
};

TEST_F(ShowMainWindowTest, CancelledPasswordKeepsTheWindowHidden) {
    CMainWindow& window = startWindow();
    ASSERT_FALSE(window.isVisible());
    // Set to maximised beforehand, so the test can see that a cancelled password resets the state
    // to hidden (0).
    settings.windowShowState = 3;
    answer({});
    window.ShowMainWindow();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(settings.windowShowState, 0);
}

TEST_F(ShowMainWindowTest, RightPasswordShowsTheWindowNormally) {
    CMainWindow& window = startWindow();
    answer("letmein");
    window.ShowMainWindow();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
    EXPECT_FALSE(window.isMaximized());
    // A right password shows the window normally and records show state 1, even though the
    // settings were written with 0.
    EXPECT_EQ(settings.windowShowState, 1);
    // Visible: no question the second time.
    window.ShowMainWindow();
    EXPECT_TRUE(window.isVisible());
}

TEST_F(ShowMainWindowTest, TrayClicksAskAndTrayMessagesForOtherIconsAreIgnored) {
    // One click opens a tray program on Linux desktops; a double click does as well.
    CMainWindow& window = startWindow();
    for (int click : {platform::kTrayLeftButtonDown, platform::kTrayLeftDoubleClick}) {
        SCOPED_TRACE(click);
        // A notification for another icon id is ignored: no dialog opens and the window stays
        // hidden.
        ui::sendWindowMessage(&window, WM_TRAY_NOTIFY, kTrayIconId + 1, click);
        EXPECT_FALSE(window.isVisible());
        answer("letmein");
        ui::sendWindowMessage(&window, WM_TRAY_NOTIFY, kTrayIconId, click);
        EXPECT_TRUE(window.isVisible());
        // Hidden again, so that the next kind of click must also ask for the password.
        window.hide();
    }
}

TEST_F(MainWindowTest, OpenMainWindowWithoutProtectionRestoresAMinimisedWindow) {
    writeSettings([](PersistedSettings& s) { s.windowShowState = 3; });
    CMainWindow& window = startWindow();
    // Started maximised and then minimised; the tray's Open brings it back normal, unlike the
    // Restore command in the second-launch test.
    window.showMinimized();
    window.onCommand(kCmdTrayOpen);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
    EXPECT_FALSE(window.isMaximized()) << "a minimised window comes back in the normal state";
}

TEST_F(MainWindowTest, RightButtonOnTheTrayIconOpensTheMenuAboveTheCursor) {
    CMainWindow& window = startWindow();
    // The check uses the cursor position read back, not the one set, so it holds wherever setting
    // the cursor has no effect.
    QCursor::setPos(300, 400);
    ui::sendWindowMessage(&window, WM_TRAY_NOTIFY, kTrayIconId, platform::kTrayRightButtonDown);
    CTrayMenu* menu = window.trayMenu();
    ASSERT_TRUE(test::waitUntil([&] { return menu->isVisible(); }));
    const QPoint cursor = QCursor::pos();
    EXPECT_EQ(menu->geometry().left(), cursor.x());
    // QRect::bottom is top + height - 1, so the menu's last row sits just above the cursor.
    EXPECT_EQ(menu->geometry().bottom() + 1, cursor.y());
    menu->hide();
}

TEST_F(MainWindowTest, ChosenTrayRowRunsItsCommandAfterTheMenuCloses) {
    CMainWindow& window = startWindow();
    // The page does not change at once: the command waits until the menu has closed, which
    // waitUntil lets happen by running the event loop.
    window.trayMenu()->actionForCommand(kCmdTrayCheckVersion)->trigger();
    EXPECT_EQ(window.pageRegistry().currentPageId(), kPageSettings) << "not while the menu is open";
    ASSERT_TRUE(test::waitUntil([&] { return window.pageRegistry().currentPageId() == kPageCheckForUpdates; }));
    EXPECT_EQ(window.leftPanel()->mode(), kNavigationHelp);
    EXPECT_EQ(pressed(window), std::vector<int>{kCmdHelp});
}

// --- second launch --------------------------------------------------------------------------

TEST_F(MainWindowTest, SecondLaunchCommands) {
    CMainWindow& window = startWindow();
    window.hide();
    // instanceWindowState is the state a second launch sees when it asks the running window.
    EXPECT_FALSE(window.instanceWindowState().visible);
    window.performInstanceCommand(platform::InstanceCommand::ShowNormal);
    EXPECT_TRUE(window.isVisible());

    // Maximised before minimised, so Restore has to recall the maximised state rather than fall
    // back to normal.
    window.showMaximized();
    window.showMinimized();
    const auto state = window.instanceWindowState();
    EXPECT_TRUE(state.visible);
    EXPECT_TRUE(state.minimised);
    window.performInstanceCommand(platform::InstanceCommand::Restore);
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isMaximized()) << "restoring brings back the state before minimising";
    window.performInstanceCommand(platform::InstanceCommand::BringToFront);
    EXPECT_TRUE(window.isVisible());
}

// --- layout ---------------------------------------------------------------------------------

TEST_F(MainWindowTest, PanelsAndSplitterSitBelowTheToolbar) {
    CMainWindow& window = startWindow();
    const int top = window.toolbar()->height();
    // The toolbar is taller than its 32-pixel icons.
    EXPECT_GT(top, 32);
    EXPECT_EQ(window.toolbar()->geometry(), QRect(0, 0, 652, top));
    // The 140-wide panel, then a 3-wide splitter at x 140, then the right panel from x 143 to the
    // window's 652; all are 470 high below the toolbar.
    EXPECT_EQ(window.leftPanel()->geometry(), QRect(0, top, 140, 470));
    EXPECT_EQ(window.splitterBar()->geometry(), QRect(140, top, 3, 470));
    EXPECT_EQ(window.rightPanel()->geometry(), QRect(143, top, 652 - 143, 470));
    EXPECT_EQ(window.pageRegistry().currentPage()->geometry(), window.rightPanel()->rect());
    EXPECT_EQ(window.splitterBar()->minimum(), 140);
    // Window width less the page's 500 minimum less the bar's 3: 652 - 503 = 149.
    EXPECT_EQ(window.splitterBar()->maximum(), 652 - 500 - 3);
}

// At the default splitter position every title of both lists shows whole beside the lines.
TEST_F(MainWindowTest, EveryNavigationTitleFitsThePanelAtItsDefaultWidth) {
    CMainWindow& window = startWindow();
    QTreeWidget* tree = window.leftPanel()->tree();
    ASSERT_EQ(window.leftPanel()->width(), 140);
    for (int list : {kNavigationTools, kNavigationHelp}) {
        // The same tree is rebuilt for each list, so the items checked are those of the list just
        // built.
        window.leftPanel()->BuildNavigationList(list);
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = tree->topLevelItem(i);
            // The text's right edge is the item's left, plus the font's advance for its title,
            // plus a margin of 2 * 3 pixels; it must stay inside the viewport.
            const int textRight =
                tree->visualItemRect(item).left() + tree->fontMetrics().horizontalAdvance(item->text(0)) + 2 * 3;
            EXPECT_LE(textRight, tree->viewport()->width()) << item->text(0).toStdString();
        }
    }
}

TEST_F(MainWindowTest, SplitterMoveWidensOnePaneAndNarrowsTheOther) {
    CMainWindow& window = startWindow();
    window.resize(900, 600);
    const QRect left = window.leftPanel()->geometry();
    const QRect right = window.rightPanel()->geometry();
    // The message's last argument, 30, moves the splitter by 30 pixels. The panel's right edge and
    // the right panel's left edge both shift by 30, and 0 means the message was handled.
    EXPECT_EQ(ui::sendWindowMessage(&window, WM_SPLITTER_MOVED, 0, 30), 0);
    EXPECT_EQ(window.leftPanel()->geometry(), left.adjusted(0, 0, 30, 0));
    EXPECT_EQ(window.rightPanel()->geometry(), right.adjusted(30, 0, 0, 0));
    EXPECT_EQ(window.pageRegistry().currentPage()->geometry(), window.rightPanel()->rect());
}

// Dropped in the last pixels of its range, the bar leaves the page less than its minimum beside
// the wider panel: the window grows, and the panels and the page follow the bar, not the old place.
TEST_F(MainWindowTest, SplitterDroppedAtItsLimitGrowsTheWindowWithPanelsWhereTheBarIs) {
    CMainWindow& window = startWindow();
    window.resize(800, 600);
    ui::CSplitterBar* bar = window.splitterBar();
    const int distance = bar->maximum() - bar->x();  // 800 - 500 - 3 - 140 = 157
    ASSERT_EQ(distance, 157);
    const QPoint centre(1, bar->height() / 2);
    // Pressed at x 1 on the bar and dragged 50 pixels past the limit, so the drop has to be
    // clamped.
    QTest::mousePress(bar, Qt::LeftButton, {}, centre);
    QTest::mouseMove(bar, centre + QPoint(distance + 50, 0));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, centre + QPoint(distance + 50, 0));
    QCoreApplication::processEvents();

    const int s = bar->x();
    // The bar stops at 140 + 157 = 297. The window grows to 500 + 297 + 12 = 809, wider than 800.
    EXPECT_NEAR(s, 140 + distance, 1) << "the bar's centre stops at the limit";
    EXPECT_EQ(window.width(), 500 + s + 12) << "the page keeps its minimum beside the wider panel";
    EXPECT_EQ(window.leftPanel()->width(), s);
    EXPECT_EQ(window.rightPanel()->x(), s + 3);
    EXPECT_EQ(window.rightPanel()->width(), window.width() - s - 3);
    EXPECT_EQ(window.pageRegistry().currentPage()->geometry(), window.rightPanel()->rect());
}

TEST_F(MainWindowTest, WindowGrowsToTheMinimumOfALargerPage) {
    CMainWindow& window = startWindow();
    // Below every page's minimum; showing a page has to enlarge the window.
    window.resize(400, 300);  // below every minimum
    ASSERT_EQ(ui::sendWindowMessage(&window, WM_SHOW_PAGE, kPageStoredPasswords), 0);
    const int toolbarHeight = window.toolbar()->height();
    // The Stored Passwords page needs 555 by 500, plus the same panel width, the 12 pixels and the
    // toolbar as the Settings page.
    EXPECT_EQ(window.minimumSize(), QSize(555 + 140 + 12, 500 + toolbarHeight));
    EXPECT_GE(window.width(), 555 + 140 + 12);
    EXPECT_GE(window.height(), 500 + toolbarHeight);
    // Page id 0 is refused with 1, and the page shown does not change.
    EXPECT_EQ(ui::sendWindowMessage(&window, WM_SHOW_PAGE, 0), 1) << "page id 0 is refused";
    EXPECT_EQ(window.pageRegistry().currentPageId(), kPageStoredPasswords);
}

// A larger page grows the window for as long as it is shown; the next smaller page gives back the
// size the user had, instead of the window growing a little with each page for good.
TEST_F(MainWindowTest, ALargerPageGrowsTheWindowOnlyWhileItIsShown) {
    CMainWindow& window = startWindow();
    const QSize start = window.size();
    // Since the start height is 470 plus the toolbar, 540 puts the toolbar at 70 pixels here.
    // Stored Passwords then gives 707 by max(540, 570) = 570, and Settings gives back 652 by 540.
    ASSERT_EQ(start, QSize(652, 540));
    const int toolbarHeight = window.toolbar()->height();
    const struct {
        int page;
        QSize size;
    } steps[] = {
        {kPageStoredPasswords, QSize(555 + 140 + 12, std::max(start.height(), 500 + toolbarHeight))},
        {kPageSettings, start},
        {kPageStoredPasswords, QSize(555 + 140 + 12, std::max(start.height(), 500 + toolbarHeight))},
        {kPageSettings, start},
    };
    for (const auto& step : steps) {
        ASSERT_EQ(ui::sendWindowMessage(&window, WM_SHOW_PAGE, step.page), 0);
        // Events are processed before the size is read, so any resize set off by the page change
        // has taken effect.
        QApplication::processEvents();
        EXPECT_EQ(window.size(), step.size) << step.page;
    }
    // A size of the user's own that is larger than every page's minimum stays.
    window.resize(900, 700);
    QApplication::processEvents();
    for (int page : {kPageStoredPasswords, kPageSettings}) {
        ASSERT_EQ(ui::sendWindowMessage(&window, WM_SHOW_PAGE, page), 0);
        QApplication::processEvents();
        EXPECT_EQ(window.size(), QSize(900, 700)) << page;
    }
}

}  // namespace
}  // namespace svk
