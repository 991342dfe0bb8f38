// The exit routine: questions about running jobs (pause, ask, resume, abort), the work folder,
// the tray, the window state in settings.dat, the hot keys, the page registry, the grace.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QSignalSpy>
#include <filesystem>
#include <fstream>

#include "pages/progress_window.h"
#include "resources/templates/encryption_page_template.h"
#include "shell/command_ids.h"
#include "store/settings_file.h"
#include "tests/shell/shell_fakes.h"
#include "tests/support/environment.h"
#include "tests/support/qt_waiting.h"
#include "ui/dialog_builder.h"

namespace svk {
namespace {

using test::ShellFixture;

// Drives the main window's exit routine through the ShellFixture fakes. It checks what the routine
// writes to settings.dat (position, size, show state) and that only exact lowercase .tmp files
// leave the work folder. It also checks that the tray icon, hot keys, page registry and tray menu
// are released and that finished comes only after a delay. Running-job cases queue Yes or No
// answers on the recording seam and compare each job owner's pause, ask, resume and abort record
// and the question's wording.
class ShutdownTest : public ::testing::Test, public ShellFixture {
protected:
    // settings.dat as written at exit.
    PersistedSettings savedSettings() {
        // A status other than Complete fails the test here, so a file cut short is not read as
        // good values.
        const auto read = readSettingsBytes(test::readFileBytes(settingsPath()));
        EXPECT_EQ(read.status, SettingsReadStatus::Complete);
        return read.values;
    }
};

// The question is worded while the job is paused.
const std::vector<std::string> kPauseResume{"pause", "asked", "resume"};
// The same sequence with the abort that a Yes adds after the resume.
const std::vector<std::string> kPauseResumeAbort{"pause", "asked", "resume", "abort"};

TEST_F(ShutdownTest, SavesTheVisibleWindowAndEndsAfterTheGrace) {
    CMainWindow& window = startWindow();
    window.move(33, 44);
    window.resize(700, 560);
    QSignalSpy finished(&window, &CMainWindow::finished);
    window.onCommand(kCmdExit);
    // shutDown() is already true here, yet the window is still shown and finished has not fired:
    // the end waits for a grace period.
    EXPECT_TRUE(window.shutDown());
    EXPECT_TRUE(finished.isEmpty()) << "the window waits before it ends";
    EXPECT_TRUE(window.isVisible());

    // Checked before the grace ends, so the file must already be written when shutDown() first
    // reports true.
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

    // wait() runs the event loop for up to three seconds, long enough for the grace to pass.
    ASSERT_TRUE(finished.wait(3000));
    EXPECT_FALSE(window.isVisible());
    // Nothing runs after the end.
    window.onCommand(kCmdExit);
    // A second exit command after the end must not emit finished again.
    EXPECT_EQ(finished.size(), 1);
}

TEST_F(ShutdownTest, HiddenWindowIsRecordedWithShowStateZeroAndStartsHiddenNextTime) {
    CMainWindow& window = startWindow();
    // close() hides the window before the routine runs, so the saved show state is that of a
    // hidden window.
    window.close();
    window.Shutdown();
    // Reads byte offset 57 (41 + 16) straight from the file as a little-endian 32-bit value,
    // without the settings parser, and expects 0.
    EXPECT_EQ(test::int32At(test::readFileBytes(settingsPath()), 41 + 16), 0);

    // A second fixture with its own temporary folders stands for the next run; copying
    // settings.dat into its data folder makes that run start from the saved file.
    ShellFixture next;
    std::filesystem::copy_file(settingsPath(), next.settingsPath());
    EXPECT_FALSE(next.startWindow().isVisible());
}

TEST_F(ShutdownTest, MaximisedWindowKeepsItsNormalRectangle) {
    CMainWindow& window = startWindow();
    window.setGeometry(30, 40, 680, 540);
    // Maximising after setGeometry changes the on-screen size; the saved width and height must
    // still be the 680 by 540 given, with show state 3.
    window.showMaximized();
    window.Shutdown();
    const PersistedSettings saved = savedSettings();
    EXPECT_EQ(saved.windowShowState, 3);
    EXPECT_EQ(saved.windowWidth, 680);
    EXPECT_EQ(saved.windowHeight, 540);
}

TEST_F(ShutdownTest, RemovesTheJobsTemporaryFilesOnly) {
    // Only the file named exactly a.tmp goes: the upper-case extension, a name where .tmp is not
    // last and a directory named b.tmp all stay.
    for (const char* name : {"a.tmp", "a.TMP", "a.tmp.bak"}) std::ofstream(work.file(name)) << "x";
    std::filesystem::create_directory(work.file("b.tmp"));
    startWindow().Shutdown();
    EXPECT_FALSE(std::filesystem::exists(work.file("a.tmp")));
    for (const char* kept : {"a.TMP", "a.tmp.bak", "b.tmp"}) EXPECT_TRUE(std::filesystem::exists(work.file(kept))) << kept;
}

TEST_F(ShutdownTest, NoToARunningJobKeepsItAndTheProgramGoing) {
    CMainWindow& window = startWindow();
    // Setting the shared flag marks an encryption job as running without starting one; the fake
    // owner records what the routine asks of it.
    jobFlags.encryptionRunning = 1;
    seam.queueAnswer(false);
    window.onCommand(kCmdTrayExit);
    EXPECT_FALSE(window.shutDown());
    // The job is paused while the question is worded and resumed after the answer, whichever it
    // is.
    EXPECT_EQ(encryptionJobs->calls, kPauseResume);
    const test::RecordedMessage question{"Attention!", "", "Your data are being encrypted. Do you really want to exit?",
                                         202, true};
    EXPECT_EQ(seam.messages(), std::vector<test::RecordedMessage>{question});
    // No stops the routine before any exit step: nothing is written, the tray icon stays and all
    // four hot keys remain.
    EXPECT_FALSE(std::filesystem::exists(settingsPath()));
    EXPECT_TRUE(tray->added());
    EXPECT_EQ(hotKeys.registered.size(), 4u) << "the hot keys stay while the program goes on";

    // Asked again on the next try; Yes aborts the job and ends the program.
    seam.queueAnswer(true);
    // The second try asks again; the owner's record accumulates over both tries and ends in abort
    // after the Yes.
    window.Shutdown();
    EXPECT_TRUE(window.shutDown());
    EXPECT_EQ(encryptionJobs->calls, (std::vector<std::string>{"pause", "asked", "resume", "pause", "asked",
                                                               "resume", "abort"}));
}

TEST_F(ShutdownTest, QuestionWarnsOfLossWhenAJobIsReplacingItsSource) {
    struct Case {
        bool encryption, finalCopyOfSameFile;
        const char* text;
    };
    // Each case gives which job runs, whether its final copy replaces the same file, and the
    // expected text. The loss warning adds a middle line and puts each sentence on its own line.
    const Case cases[] = {
        {true, true, "Your data are being encrypted.\nAttention! It can be lost!\nDo you really want to exit?"},
        {true, false, "Your data are being encrypted. Do you really want to exit?"},
        {false, true, "Your data are being decrypted.\nAttention! It can be lost!\nDo you really want to exit?"},
        {false, false, "Your data are being decrypted. Do you really want to exit?"},
    };
    for (const Case& c : cases) {
        // A fresh fixture per case keeps settings.dat, the seam's texts and the owners' records
        // apart between cases.
        ShellFixture f;
        CMainWindow& window = f.startWindow();
        test::FakeJobOwner& owner = c.encryption ? *f.encryptionJobs : *f.decryptionJobs;
        owner.finalCopyRuns = c.finalCopyOfSameFile;
        (c.encryption ? f.jobFlags.encryptionRunning : f.jobFlags.decryptionRunning) = 1;
        // Yes lets the routine run through, so the owner's record must end with abort.
        f.seam.queueAnswer(true);
        window.Shutdown();
        EXPECT_EQ(f.seam.texts(), std::vector<std::string>{c.text});
        EXPECT_EQ(owner.calls, kPauseResumeAbort);
        EXPECT_TRUE(window.shutDown());
    }
}

TEST_F(ShutdownTest, BothJobsAreAskedInOrderAndANoToTheSecondLeavesTheFirstCancelled) {
    CMainWindow& window = startWindow();
    jobFlags.encryptionRunning = 1;
    jobFlags.decryptionRunning = 1;
    // Answers are taken in queue order: Yes to the encryption question, then No to the decryption
    // one.
    seam.queueAnswer(true);
    seam.queueAnswer(false);
    window.Shutdown();
    EXPECT_FALSE(window.shutDown());
    EXPECT_EQ(seam.texts(), (std::vector<std::string>{"Your data are being encrypted. Do you really want to exit?",
                                                      "Your data are being decrypted. Do you really want to exit?"}));
    // The encryption job was already aborted after its Yes and is not restarted when the No stops
    // the exit; the decryption job is only paused, asked and resumed.
    EXPECT_EQ(encryptionJobs->calls, kPauseResumeAbort);
    EXPECT_EQ(decryptionJobs->calls, kPauseResume);
}

TEST_F(ShutdownTest, SessionEndRunsTheExitRoutine) {
    CMainWindow& window = startWindow();
    // With no job running there is no question, and the raw value at offset 57 is 1 for the shown
    // window.
    window.onSessionEnding();
    EXPECT_TRUE(window.shutDown());
    EXPECT_EQ(test::int32At(test::readFileBytes(settingsPath()), 41 + 16), 1);
}

// The exit routine reaches a real job of the Encryption page: No leaves it running, Yes stops it
// and the file it was encrypting stays as it was.
TEST_F(ShutdownTest, ExitDuringARealJobPausesAsksAndAbortsOnYes) {
    // Points the pages' data home into the work folder while `dataHome` lives, so the real pages
    // write only under the test's temporary folder.
    test::ScopedEnvironment dataHome("XDG_DATA_HOME", work.file("data"));
    // With both fakes gone, get() yields null for the services' job owners.
    encryptionJobs.reset();  // the pages themselves
    decryptionJobs.reset();
    CMainWindow& window = startWindow();
    settings.useDefaultPassword = true;
    settings.defaultPasses = 10;
    settings.storedPasswords.append({"someone", "secret", "secret", "", "1", "1"});
    const std::string path = work.file("large.bin");
    // A 16 MiB file, so that the progress window is still open when the exit routine runs below.
    const std::string plain(16 * 1024 * 1024, 'p');
    std::ofstream(path, std::ios::binary) << plain;

    CWindowEncryption* page = window.pages().encryption;
    namespace enc = ui::encryption_page;
    ui::control<QAbstractButton>(page, enc::kFileRadio)->click();
    auto* source = ui::control<QLineEdit>(page, enc::kSourcePathBox);
    // Focus and then insert put the path into the box as typing would.
    source->setFocus();
    source->insert(QString::fromStdString(path));
    seam.queueAnswer(true);  // in the same file
    ui::control<QAbstractButton>(page, enc::kEncryptButton)->click();
    ASSERT_NE(page->progressWindow(), nullptr);
    ASSERT_TRUE(page->progressWindow()->isOpen());

    // Drops the earlier message, so only the exit questions are counted below.
    seam.clear();
    seam.queueAnswer(false);
    window.Shutdown();
    EXPECT_FALSE(window.shutDown());
    EXPECT_TRUE(page->progressWindow()->isOpen()) << "No: the job goes on";
    EXPECT_EQ(seam.texts(), std::vector<std::string>{"Your data are being encrypted. Do you really want to exit?"});

    seam.queueAnswer(true);
    window.Shutdown();
    EXPECT_TRUE(window.shutDown());
    // The abort takes effect asynchronously, so wait up to a minute for the progress window to
    // close before checking the flag and the file.
    ASSERT_TRUE(test::waitUntil([&] { return !page->progressWindow()->isOpen(); }, 60000));
    EXPECT_EQ(jobFlags.encryptionRunning.load(), 0);
    // The source must still equal the original bytes, so the aborted job left it untouched.
    EXPECT_EQ(test::readFileBytes(path), plain);
    EXPECT_EQ(seam.texts().size(), 2u) << "no completion";
}

}  // namespace
}  // namespace svk
