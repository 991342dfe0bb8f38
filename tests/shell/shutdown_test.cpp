// The exit routine: questions about running jobs (pause, ask, resume, abort), the work folder,
// the tray, the window state in settings.dat, the hot keys, the page registry, the grace.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <filesystem>
#include <fstream>

#include "resources/window_messages.h"
#include "shell/command_ids.h"
#include "store/settings_file.h"
#include "tests/shell/shell_fakes.h"

namespace svk {
namespace {

using test::ShellFixture;

class ShutdownTest : public ::testing::Test, public ShellFixture {
protected:
    // settings.dat as written at exit.
    PersistedSettings savedSettings() {
        const auto read = readSettingsBytes(test::readFileBytes(settingsPath()));
        EXPECT_EQ(read.status, SettingsReadStatus::Complete);
        return read.values;
    }
};

const std::vector<int> kPauseResume{WM_JOB_PAUSE, WM_JOB_RESUME};
const std::vector<int> kPauseResumeAbort{WM_JOB_PAUSE, WM_JOB_RESUME, WM_JOB_ABORT};

TEST_F(ShutdownTest, SavesTheVisibleWindowAndEndsAfterTheGrace) {
    CMainWindow& window = startWindow();
    window.move(33, 44);
    window.resize(700, 560);
    QSignalSpy finished(&window, &CMainWindow::finished);
    window.onCommand(kCmdExit);
    EXPECT_TRUE(window.shutDown());
    EXPECT_TRUE(finished.isEmpty()) << "the window waits before it ends";
    EXPECT_TRUE(window.isVisible());

    EXPECT_EQ(test::readFileBytes(settingsPath()).size(), 140u);
    const PersistedSettings saved = savedSettings();
    EXPECT_EQ(saved.windowShowState, 1);
    EXPECT_EQ(saved.windowLeft, 33);
    EXPECT_EQ(saved.windowTop, 44);
    EXPECT_EQ(saved.windowWidth, 700);
    EXPECT_EQ(saved.windowHeight, 560);
    EXPECT_EQ(saved.splitterPosition, 140);
    EXPECT_TRUE(std::filesystem::exists(data.file("forms.dat")));
    EXPECT_EQ(tray->removes, 1);
    EXPECT_TRUE(hotKeys.registered.empty()) << "every hot key released";
    EXPECT_EQ(window.pageRegistry().size(), 0u);
    EXPECT_EQ(window.trayMenu(), nullptr);
    EXPECT_TRUE(seam.messages().empty());

    ASSERT_TRUE(finished.wait(3000));
    EXPECT_FALSE(window.isVisible());
    // Nothing runs after the end.
    window.onCommand(kCmdExit);
    EXPECT_EQ(finished.size(), 1);
}

TEST_F(ShutdownTest, HiddenWindowIsRecordedWithShowStateZeroAndStartsHiddenNextTime) {
    CMainWindow& window = startWindow();
    window.close();
    window.Shutdown();
    EXPECT_EQ(test::int32At(test::readFileBytes(settingsPath()), 41 + 16), 0);

    ShellFixture next;
    std::filesystem::copy_file(settingsPath(), next.settingsPath());
    EXPECT_FALSE(next.startWindow().isVisible());
}

TEST_F(ShutdownTest, MaximisedWindowKeepsItsNormalRectangle) {
    CMainWindow& window = startWindow();
    window.setGeometry(30, 40, 680, 540);
    window.showMaximized();
    window.Shutdown();
    const PersistedSettings saved = savedSettings();
    EXPECT_EQ(saved.windowShowState, 3);
    EXPECT_EQ(saved.windowWidth, 680);
    EXPECT_EQ(saved.windowHeight, 540);
}

TEST_F(ShutdownTest, RemovesTheJobsTemporaryFilesOnly) {
    for (const char* name : {"a.tmp", "a.TMP", "a.tmp.bak"}) std::ofstream(work.file(name)) << "x";
    std::filesystem::create_directory(work.file("b.tmp"));
    startWindow().Shutdown();
    EXPECT_FALSE(std::filesystem::exists(work.file("a.tmp")));
    for (const char* kept : {"a.TMP", "a.tmp.bak", "b.tmp"}) EXPECT_TRUE(std::filesystem::exists(work.file(kept))) << kept;
}

TEST_F(ShutdownTest, NoToARunningJobKeepsItAndTheProgramGoing) {
    CMainWindow& window = startWindow();
    settings.fileJob.encryptionRunning = 1;
    seam.queueAnswer(false);
    window.onCommand(kCmdTrayExit);
    EXPECT_FALSE(window.shutDown());
    EXPECT_EQ(encryptionJobs->window.messages, kPauseResume);
    ASSERT_EQ(seam.messages().size(), 1u);
    const auto question = seam.messages()[0];
    EXPECT_TRUE(question.question);
    EXPECT_EQ(question.caption, "Attention!");
    EXPECT_EQ(question.groupTitle, "");
    EXPECT_EQ(question.text, "Your data are being encrypted. Do you really want to exit?");
    EXPECT_EQ(question.icon, 202);
    EXPECT_FALSE(std::filesystem::exists(settingsPath()));
    EXPECT_TRUE(tray->added());
    EXPECT_EQ(hotKeys.registered.size(), 4u) << "the hot keys stay while the program goes on";

    // Asked again on the next try; Yes aborts the job and ends the program.
    seam.queueAnswer(true);
    window.Shutdown();
    EXPECT_TRUE(window.shutDown());
    EXPECT_EQ(encryptionJobs->window.messages,
              (std::vector<int>{WM_JOB_PAUSE, WM_JOB_RESUME, WM_JOB_PAUSE, WM_JOB_RESUME, WM_JOB_ABORT}));
}

TEST_F(ShutdownTest, QuestionWarnsOfLossWhenAJobIsReplacingItsSource) {
    struct Case {
        bool encryption, sameFile, passesDone;
        const char* text;
    };
    const Case cases[] = {
        {true, true, true, "Your data are being encrypted.\nAttention! It can be lost!\nDo you really want to exit?"},
        {true, true, false, "Your data are being encrypted. Do you really want to exit?"},
        {true, false, true, "Your data are being encrypted. Do you really want to exit?"},
        {false, true, true, "Your data are being decrypted.\nAttention! It can be lost!\nDo you really want to exit?"},
        {false, false, false, "Your data are being decrypted. Do you really want to exit?"},
    };
    for (const Case& c : cases) {
        ShellFixture f;
        CMainWindow& window = f.startWindow();
        test::FakeJobOwner& owner = c.encryption ? *f.encryptionJobs : *f.decryptionJobs;
        owner.thread.sameFile = c.sameFile;
        owner.thread.passesDone = c.passesDone;
        (c.encryption ? f.settings.fileJob.encryptionRunning : f.settings.fileJob.decryptionRunning) = 1;
        f.seam.queueAnswer(true);
        window.Shutdown();
        EXPECT_EQ(f.seam.texts(), std::vector<std::string>{c.text});
        EXPECT_EQ(owner.window.messages, kPauseResumeAbort);
        EXPECT_TRUE(window.shutDown());
    }
}

TEST_F(ShutdownTest, BothJobsAreAskedInOrderAndANoToTheSecondLeavesTheFirstCancelled) {
    CMainWindow& window = startWindow();
    settings.fileJob.encryptionRunning = 1;
    settings.fileJob.decryptionRunning = 1;
    seam.queueAnswer(true);
    seam.queueAnswer(false);
    window.Shutdown();
    EXPECT_FALSE(window.shutDown());
    EXPECT_EQ(seam.texts(), (std::vector<std::string>{"Your data are being encrypted. Do you really want to exit?",
                                                      "Your data are being decrypted. Do you really want to exit?"}));
    EXPECT_EQ(encryptionJobs->window.messages, kPauseResumeAbort);
    EXPECT_EQ(decryptionJobs->window.messages, kPauseResume);
}

TEST_F(ShutdownTest, SessionEndRunsTheExitRoutine) {
    CMainWindow& window = startWindow();
    window.onSessionEnding();
    EXPECT_TRUE(window.shutDown());
    EXPECT_EQ(test::int32At(test::readFileBytes(settingsPath()), 41 + 16), 1);
}

}  // namespace
}  // namespace svk
