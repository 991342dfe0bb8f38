// Without a tray host the main window is never withdrawn: closing minimises it into the task bar,
// where the start-up password still guards it; a tray host that comes or goes later is followed.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "dialogs/check_password.h"
#include "resources/templates/check_password_template.h"
#include "shell/main_toolbar.h"
#include "tests/shell/shell_fakes.h"

namespace svk {
namespace {

// Each test builds its window through startWithoutTray, so the settings it needs are written
// before the window starts.
class NoTrayTest : public ::testing::Test, public test::ShellFixture {
protected:
    // With protect, the start-up password becomes "letmein", the one the tests type later;
    // showState 0 starts the window hidden, as the test with showState 0 shows.
    CMainWindow& startWithoutTray(bool protect, int showState = 1, bool invisible = false) {
        writeSettings([&](PersistedSettings& s) {
            s.windowShowState = showState;
            s.invisibleMode = invisible;
            if (protect) protectWith(s, "letmein");
        });
        // The fake tray is told that no host runs from within startWindow's hook, not after
        // startWindow returns.
        return startWindow([this](MainWindowServices&) { tray->hostRunning = false; });
    }
    // Sets the answer for the next CCheckPassword dialog, so call it before the step that opens
    // one; an empty password cancels with reject(), any other is typed and confirmed with Ok.
    static void answer(const QString& password) {
        test::whenModalOpens<CCheckPassword>([password](CCheckPassword* dialog) {
            if (password.isEmpty()) return dialog->reject();
            ui::control<QLineEdit>(dialog, ui::check_password::kPasswordBox)->setText(password);
            ui::control<QPushButton>(dialog, ui::check_password::kOkButton)->click();
        });
    }
    // What a task bar does: the window manager takes the minimised state away.
    static void restoreFromTaskBar(CMainWindow& window) {
        // Only the minimised bit is cleared, so any other window-state flags stay as they were.
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
        window.show();
    }
};

TEST_F(NoTrayTest, ClosingMinimisesAndTheTaskBarBringsItBackWithoutPassword) {
    CMainWindow& window = startWithoutTray(false);
    window.close();
    EXPECT_TRUE(window.isVisible()) << "not withdrawn";
    EXPECT_TRUE(window.isMinimized());
    EXPECT_FALSE(window.contentsGuarded());
    restoreFromTaskBar(window);
    // Lets queued event handling for the state change run before the checks.
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.toolbar()->isVisible());
}

TEST_F(NoTrayTest, RestoreFromTheTaskBarAsksTheStartupPassword) {
    CMainWindow& window = startWithoutTray(true);
    window.close();
    ASSERT_TRUE(window.isMinimized());
    ASSERT_TRUE(window.contentsGuarded());
    // isVisibleTo(&window) asks whether the toolbar would show if the window did, so this check
    // holds while the window is minimised.
    EXPECT_FALSE(window.toolbar()->isVisibleTo(&window)) << "nothing to read behind the password";

    // Cancelled: minimised again, still guarded.
    answer({});
    restoreFromTaskBar(window);
    // The dialog and the minimising again both run through the event loop, so the test polls
    // instead of checking once.
    ASSERT_TRUE(test::waitUntil([&] { return window.isMinimized(); }));
    EXPECT_TRUE(window.contentsGuarded());

    answer("letmein");
    restoreFromTaskBar(window);
    ASSERT_TRUE(test::waitUntil([&] { return !window.contentsGuarded(); }));
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.toolbar()->isVisible());
}

TEST_F(NoTrayTest, AWindowThatStartsHiddenStartsMinimisedAndGuarded) {
    CMainWindow& window = startWithoutTray(true, /*showState=*/0);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isMinimized());
    EXPECT_TRUE(window.contentsGuarded());
    // At exit it counts as hidden: the next start behind a tray keeps it there.
    window.Shutdown();
    EXPECT_EQ(settings.windowShowState, 0);
}

TEST_F(NoTrayTest, InvisibleModeStillHides) {
    CMainWindow& window = startWithoutTray(false, 1, /*invisible=*/true);
    // In invisible mode no icon is added, even though a host could appear later.
    EXPECT_FALSE(tray->added());
    window.close();
    EXPECT_FALSE(window.isVisible()) << "a second launch brings it back, as in invisible mode anywhere";
}

TEST_F(NoTrayTest, TrayHostStartingAndEndingIsFollowed) {
    CMainWindow& window = startWithoutTray(true);
    // Counting from the adds made so far means only a new icon satisfies the wait.
    const int addsAtStart = tray->adds;

    tray->hostRunning = true;
    // The limit spans three kTrayWatchMs periods, so the periodic tray watch gets more than one
    // chance to see the host.
    ASSERT_TRUE(test::waitUntil([&] { return tray->adds > addsAtStart; }, 3 * CMainWindow::kTrayWatchMs, 20))
        << "the icon is added when a host appears";
    window.close();
    EXPECT_FALSE(window.isVisible()) << "with a tray, closing hides";

    tray->hostRunning = false;
    // Losing the host while the window is hidden in the tray must bring the window back minimised
    // and, with protect set, guarded.
    ASSERT_TRUE(test::waitUntil([&] { return window.isVisible(); }, 3 * CMainWindow::kTrayWatchMs, 20))
        << "the tray went away with the window in it";
    EXPECT_TRUE(window.isMinimized());
    EXPECT_TRUE(window.contentsGuarded());
}

}  // namespace
}  // namespace svk
