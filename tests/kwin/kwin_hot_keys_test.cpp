// The hot keys on a real KDE Wayland desktop (KWin with XWayland, Debian's portal frontend and
// the KDE back end), used as a user would: the program binds its own shortcuts through the
// portal, a Wayland-native program (wl-copy, wl-paste) is the other side of the clipboard, and
// the shortcut is pressed through kglobalaccel. Each key with a Wayland window and with an X11
// window active; the results read by the command-line companion.
#include <gtest/gtest.h>

#include <signal.h>

#include <QProcess>
#include <fstream>
#include <memory>

#include "cipher/ccipher.h"
#include "cipher/encrypted_text.h"
#include "platform/qt/system_clipboard.h"
#include "shell/quick_hot_keys.h"
#include "tests/kwin/kwin_session.h"
#include "tests/kwin/session_program.h"
#include "tests/support/qt_waiting.h"
#include "tests/support/run_program.h"
#include "tests/x11/x11_helpers.h"

namespace svk {
namespace {

constexpr int kWaitMs = 20000;
constexpr char kPassword[] = "kwin test password";
const QString kWaylandWindow = QStringLiteral("svk wayland window");

std::unique_ptr<test::KwinSession> session;

std::string decryptedByTheCompanion(const QString& text) {
    test::TempDir dir;
    std::ofstream(dir.file("password")) << kPassword << "\n";
    const test::ProgramResult result =
        test::runProgram(test::cliPath(), {"decrypt-text", "--password-file", dir.file("password")}, text.toStdString());
    return result.exitCode == 0 ? result.out : "<exit " + std::to_string(result.exitCode) + ": " + result.err + ">";
}

QString encryptedForTheProgram(const std::string& plain) {
    CCipher cipher;
    return QString::fromStdString(EncryptTextMessage(cipher, plain, kPassword, 1));
}

// The installed program in the session, with a default stored password for the hot keys.
class ProgramInSession {
public:
    explicit ProgramInSession(int clearSeconds = 0) {
        test::prepareHotKeyInstallation(installation, kPassword, clearSeconds);
        start(program, {});
    }
    ~ProgramInSession() {
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        program.waitForFinished(10000);
    }

    // Runs the desktop program with the installation's folders in the session.
    void start(QProcess& process, const QStringList& arguments) const {
        process.setProcessEnvironment(test::installationEnvironment(session->programEnvironment(), installation));
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(SVK_DESKTOP_PROGRAM, arguments);
        process.waitForStarted(5000);
    }

    // Its four shortcuts are known to kglobalaccel.
    bool bound() const {
        return test::waitUntil([] {
            for (const char* name : {"encrypt-and-replace", "encrypt-and-copy", "decrypt-and-replace", "decrypt-and-copy"})
                if (session->componentWith(QString::fromLatin1(name)).isEmpty()) return false;
            return true;
        }, kWaitMs, 200);
    }

    test::Installation installation;
    QProcess program;
};

// A Wayland-native window and an X11 one (through XWayland), to give the focus to.
class TwoWindows {
public:
    TwoWindows() {
        wayland.setProcessEnvironment([] {
            QProcessEnvironment env = session->programEnvironment();
            env.insert("GDK_BACKEND", "wayland");
            return env;
        }());
        wayland.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(SVK_WAYLAND_WINDOW), kWaylandWindow});
        waylandShown = wayland.waitForReadyRead(kWaitMs) && wayland.readLine().trimmed() == "shown";
        x11.setProcessEnvironment(session->programEnvironment());
        x11.start(SVK_TEXT_BOX, {QString::fromStdString(dir.file("box.txt")), QStringLiteral("an X11 program")});
        x11Caption = QStringLiteral("svk text box %1").arg(x11.processId());
        // Both are up before a test gives one of them the focus (a window that maps later takes it).
        shown = waylandShown && test::waitUntil([&] {
            return session->hasWindow(kWaylandWindow) && session->hasWindow(x11Caption);
        }, kWaitMs, 200);
    }
    ~TwoWindows() {
        for (QProcess* p : {&wayland, &x11}) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
    test::TempDir dir;
    QProcess wayland;
    QProcess x11;
    bool waylandShown = false;
    bool shown = false;
    QString x11Caption;
};

class KwinHotKeys : public ::testing::Test {
protected:
    static void SetUpTestSuite() { session = std::make_unique<test::KwinSession>(); }
    static void TearDownTestSuite() { session.reset(); }
    void SetUp() override { ASSERT_TRUE(session->failure.isEmpty()) << session->failure.toStdString(); }
};

TEST_F(KwinHotKeys, TheProgramBindsItsKeysAndEachLeavesItsResultOnTheWaylandClipboard) {
    ProgramInSession run;
    ASSERT_TRUE(run.bound()) << "the program's shortcuts never reached kglobalaccel";
    // Bound from the session's options: the back end was never asked to bind them otherwise,
    // which on this desktop opens its shortcut settings at every start.
    for (const char* sign : {"Wrong global shortcuts type", "kcm_keys"})
        EXPECT_FALSE(session->portalLog().contains(QString::fromLatin1(sign))) << session->portalLog().toStdString();
    TwoWindows windows;
    ASSERT_TRUE(windows.shown);

    const std::string plain = "Meet me at the old mill at noon, Grüße";
    for (const QString& focus : {kWaylandWindow, windows.x11Caption}) {
        SCOPED_TRACE(focus.toStdString());
        ASSERT_TRUE(session->activateWindow(focus)) << "active: " << session->activeWindowCaption().toStdString()
                                                    << "\n" << session->logTail().toStdString();
        for (const char* key : {"encrypt-and-copy", "encrypt-and-replace"}) {
            SCOPED_TRACE(key);
            ASSERT_TRUE(session->wlCopy(QString::fromStdString(plain)));
            ASSERT_TRUE(session->invokeShortcut(QString::fromLatin1(key)));
            QString result;
            ASSERT_TRUE(test::waitUntil([&] {
                result = session->wlPaste();
                return !result.isEmpty() && result != QString::fromStdString(plain);
            }, kWaitMs, 100)) << "the plain text stayed on the clipboard";
            EXPECT_EQ(decryptedByTheCompanion(result), plain);
            EXPECT_FALSE(session->wlTypes().contains(QString::fromLatin1(platform::kPasswordManagerHintType)));
        }
        for (const char* key : {"decrypt-and-copy", "decrypt-and-replace"}) {
            SCOPED_TRACE(key);
            ASSERT_TRUE(session->wlCopy(encryptedForTheProgram(plain)));
            ASSERT_TRUE(session->invokeShortcut(QString::fromLatin1(key)));
            EXPECT_TRUE(test::waitUntil([&] { return session->wlPaste() == QString::fromStdString(plain); }, kWaitMs, 100))
                << session->wlPaste().toStdString();
            // Clipboard managers are asked not to keep it.
            EXPECT_TRUE(session->wlTypes().contains(QString::fromLatin1(platform::kPasswordManagerHintType)));
        }
        EXPECT_EQ(session->activeWindowCaption(), focus) << "the focus stayed where the user had it";
    }

    // Pressed again without a new copy: the clipboard holds the last result, nothing new. The
    // message shows (the main window is away) and the clipboard stays as it is.
    const QString before = session->wlPaste();
    ASSERT_TRUE(session->invokeShortcut(QStringLiteral("encrypt-and-copy")));
    const QString box = QStringLiteral("silvervaultkeeperstudio");
    ASSERT_TRUE(test::waitUntil([&] { return session->hasWindow(box); }, kWaitMs, 200)) << "no message";
    EXPECT_EQ(session->activeWindowCaption(), box) << "the message has the focus";
    EXPECT_EQ(session->wlPaste(), before);
    EXPECT_TRUE(session->closeWindow(box));
}

// A desktop's own shortcut runs `silvervaultkeeperstudio --hot-key NAME`: the running program
// does the work; the second process only hands it over.
TEST_F(KwinHotKeys, TheHotKeyCommandReachesTheRunningProgram) {
    ProgramInSession run;
    ASSERT_TRUE(run.bound());
    TwoWindows windows;
    ASSERT_TRUE(windows.shown);
    ASSERT_TRUE(session->activateWindow(kWaylandWindow));
    ASSERT_TRUE(session->wlCopy(QStringLiteral("handed over by a command")));
    QProcess command;
    run.start(command, {QStringLiteral("--hot-key"), QStringLiteral("encrypt-and-copy")});
    ASSERT_TRUE(command.waitForFinished(10000));
    EXPECT_EQ(command.exitCode(), 0);
    QString result;
    ASSERT_TRUE(test::waitUntil([&] {
        result = session->wlPaste();
        return result.startsWith(QLatin1Char('*')) || result.size() > 40;
    }, kWaitMs, 100)) << result.toStdString();
    EXPECT_EQ(decryptedByTheCompanion(result), "handed over by a command");

    QProcess unknown;
    run.start(unknown, {QStringLiteral("--hot-key"), QStringLiteral("encrypt-everything")});
    ASSERT_TRUE(unknown.waitForFinished(10000));
    EXPECT_EQ(unknown.exitCode(), 2);
}

// A decrypted text goes from the clipboard after the delay; a newer copy of the user's stays.
TEST_F(KwinHotKeys, ADecryptedTextIsClearedAfterTheDelayUnlessTheUserCopiedSinceThen) {
    ProgramInSession run(/*clearSeconds=*/2);
    ASSERT_TRUE(run.bound());
    TwoWindows windows;
    ASSERT_TRUE(windows.shown);
    ASSERT_TRUE(session->activateWindow(kWaylandWindow));

    ASSERT_TRUE(session->wlCopy(encryptedForTheProgram("short-lived secret")));
    ASSERT_TRUE(session->invokeShortcut(QStringLiteral("decrypt-and-copy")));
    ASSERT_TRUE(test::waitUntil([&] { return session->wlPaste() == "short-lived secret"; }, kWaitMs, 100));
    EXPECT_TRUE(test::waitUntil([&] {
        bool ok = false;
        const QString now = session->wlPaste(&ok);
        return !ok || now.isEmpty();
    }, 10000, 200)) << "still there: " << session->wlPaste().toStdString();

    ASSERT_TRUE(session->wlCopy(encryptedForTheProgram("another secret")));
    ASSERT_TRUE(session->invokeShortcut(QStringLiteral("decrypt-and-copy")));
    ASSERT_TRUE(test::waitUntil([&] { return session->wlPaste() == "another secret"; }, kWaitMs, 100));
    ASSERT_TRUE(session->wlCopy(QStringLiteral("the user's own newer copy")));
    test::waitUntil([] { return false; }, 4000, 100);
    EXPECT_EQ(session->wlPaste(), "the user's own newer copy");
}

}  // namespace
}  // namespace svk
