// The installed desktop program as a user meets it: first start, a second launch, the end of the
// session, a start after hiding, a start without installation.
#include <gtest/gtest.h>

#include <signal.h>

#include <QProcess>
#include <filesystem>

#include "pages/settings_page.h"
#include "store/app_settings.h"
#include "store/settings_file.h"
#include "tests/x11/x11_helpers.h"

namespace svk {
namespace {

const QString kMainWindowTitle = "^Silvervaultkeeperstudio$";

// Ends the program through the session end, as a log-off does.
void endSession(QProcess& program) {
    ASSERT_EQ(kill(static_cast<pid_t>(program.processId()), SIGTERM), 0);
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

PersistedSettings settingsIn(const test::Installation& installation) {
    const auto read = readSettingsBytes(test::readFileBytes(installation.settingsPath()));
    EXPECT_EQ(read.status, SettingsReadStatus::Complete);
    return read.values;
}

TEST(DesktopProgram, FirstStartSecondLaunchAndEndOfSession) {
    test::Installation installation;
    QProcess first;
    installation.start(first);
    const QString window = test::waitForVisibleWindow(kMainWindowTitle);
    ASSERT_FALSE(window.isEmpty()) << "no main window";
    // The default 640 x 525 at 20, 20, grown to what the first page (Settings) needs beside the
    // navigation panel at its default 140 pixels (its minimum width + 140 + 12) and below the
    // toolbar (its minimum height and the toolbar's).
    const QRect geometry = test::windowGeometry(window);
    EXPECT_EQ(geometry.topLeft(), QPoint(20, 20));
    EXPECT_EQ(geometry.width(), CWindowProxySettings::kMinimumWidth + 140 + 12);
    EXPECT_GT(geometry.height(), CWindowProxySettings::kMinimumHeight);
    EXPECT_GE(geometry.height(), 525);

    QProcess second;
    installation.start(second);
    ASSERT_TRUE(second.waitForFinished(5000)) << "a second launch ends at once";
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(test::findWindows(kMainWindowTitle, true), QStringList{window}) << "still one main window";

    endSession(first);
    EXPECT_EQ(test::readFileBytes(installation.settingsPath()).size(), 140u);
    EXPECT_EQ(settingsIn(installation).windowShowState, 1);
    EXPECT_FALSE(std::filesystem::exists(installation.socketPath()));
}

TEST(DesktopProgram, HiddenAtExitStartsHiddenAndASecondLaunchShowsIt) {
    test::Installation installation;
    {
        AppSettings hidden;
        hidden.setDataFolder(installation.folder());
        hidden.windowShowState = 0;
        hidden.windowLeft = 40;
        hidden.windowTop = 50;
        ASSERT_TRUE(hidden.saveSettings());
    }
    QProcess first;
    installation.start(first);
    ASSERT_TRUE(test::waitUntil([&] { return std::filesystem::exists(installation.socketPath()); }, 10000, 20));
    EXPECT_TRUE(test::findWindows(kMainWindowTitle, true).isEmpty()) << "started visible";

    QProcess second;
    installation.start(second);
    ASSERT_TRUE(second.waitForFinished(5000));
    const QString window = test::waitForVisibleWindow(kMainWindowTitle);
    ASSERT_FALSE(window.isEmpty()) << "the second launch did not show the window";
    EXPECT_EQ(test::windowGeometry(window).topLeft(), QPoint(40, 50));

    endSession(first);
    EXPECT_EQ(settingsIn(installation).windowShowState, 1);
}

TEST(DesktopProgram, WithoutInstallerRecordItSaysSoAndEnds) {
    test::Installation installation(/*recorded=*/false);
    QProcess program;
    installation.start(program);
    const QString box = test::waitForVisibleWindow("^Error$");
    ASSERT_FALSE(box.isEmpty()) << "no error box";
    // Typed as a user would (XTest): a key sent straight to the window made the keys pressed in
    // the later tests on this display go astray.
    test::runTool("xdotool", {"windowfocus", "--sync", box});
    test::runTool("xdotool", {"key", "Return"});
    ASSERT_TRUE(program.state() == QProcess::NotRunning || program.waitForFinished(5000));
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_FALSE(std::filesystem::exists(installation.settingsPath()));
    EXPECT_FALSE(std::filesystem::exists(installation.socketPath()));
}

}  // namespace
}  // namespace svk
