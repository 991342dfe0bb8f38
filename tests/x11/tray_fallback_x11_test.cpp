// A desktop without a tray, on a real X server: closing the main window minimises it (it stays
// mapped, so a task bar can bring it back), the start-up password guards the way back, a tray
// host started later gets the icon, and one that ends brings the hidden window back.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSystemTrayIcon>

#include "dialogs/check_password.h"
#include "resources/templates/check_password_template.h"
#include "shell/main_toolbar.h"
#include "tests/shell/shell_fakes.h"
#include "tests/x11/x11_helpers.h"

namespace svk {
namespace {

constexpr int kWaitMs = 10000;

class TrayFallbackX11 : public ::testing::Test, public test::ShellFixture {
protected:
    void TearDown() override {
        window.reset();
        if (trayer.state() != QProcess::NotRunning) {
            trayer.kill();
            trayer.waitForFinished(5000);
        }
    }
    CMainWindow& startWithRealTray() {
        writeSettings([](PersistedSettings& s) {
            s.windowShowState = 1;
            protectWith(s, "letmein");
        });
        // The tray is the desktop's.
        return startWindow([](MainWindowServices& services) { services.trayIconHost.reset(); });
    }
    bool mapped() const {
        return !test::findWindows("^" + window->windowTitle() + "$", true).isEmpty();
    }

    QProcess trayer;
};

TEST_F(TrayFallbackX11, WithoutATrayTheWindowIsMinimisedAndATrayStartedLaterTakesIt) {
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "this X server must start without a tray host";
    CMainWindow& window = startWithRealTray();
    ASSERT_TRUE(test::waitUntil([&] { return mapped(); }, kWaitMs, 20));

    window.close();
    EXPECT_TRUE(window.isMinimized());
    EXPECT_TRUE(window.contentsGuarded());
    test::waitUntil([] { return false; }, 300);
    EXPECT_TRUE(mapped()) << "minimised, not withdrawn";

    // The task bar restores it: the start-up password first.
    test::whenModalOpens<CCheckPassword>([](CCheckPassword* dialog) {
        ui::control<QLineEdit>(dialog, ui::check_password::kPasswordBox)->setText("letmein");
        ui::control<QPushButton>(dialog, ui::check_password::kOkButton)->click();
    });
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    ASSERT_TRUE(test::waitUntil([&] { return !window.contentsGuarded(); }, kWaitMs));
    EXPECT_TRUE(window.toolbar()->isVisible());

    // A tray host appears: the icon is placed in it, and closing hides the window there.
    trayer.start("trayer", {"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "120",
                            "--heighttype", "pixel", "--height", "24"});
    ASSERT_TRUE(trayer.waitForStarted(kWaitMs));
    ASSERT_TRUE(test::waitUntil(
        [&] { return window.trayIconHost()->available() && !window.trayIconHost()->geometry().isEmpty(); },
        kWaitMs + 2 * CMainWindow::kTrayWatchMs, 50))
        << "the icon did not appear in the tray host started later";
    window.close();
    EXPECT_FALSE(window.isVisible());

    // The tray host ends: the window comes back into the task bar, guarded again.
    trayer.kill();
    trayer.waitForFinished(5000);
    ASSERT_TRUE(test::waitUntil([&] { return window.isVisible(); }, kWaitMs + 2 * CMainWindow::kTrayWatchMs, 50));
    EXPECT_TRUE(window.isMinimized());
    EXPECT_TRUE(window.contentsGuarded());
    EXPECT_TRUE(test::waitUntil([&] { return mapped(); }, kWaitMs, 20));
}

}  // namespace
}  // namespace svk
