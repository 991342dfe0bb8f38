// The `--hot-key` commands on GNOME's compositor (mutter, headless, with XWayland), which offers
// programs no global shortcuts: the desktop's own shortcut runs the command, the running program
// works on the clipboard (reached through XWayland) and the result is read by another X11
// program and the command-line companion.
#include <gtest/gtest.h>

#include <signal.h>

#include <QFileInfo>
#include <QProcess>
#include <fstream>

#include "tests/kwin/mutter_session.h"
#include "tests/kwin/session_program.h"
#include "tests/support/qt_waiting.h"
#include "tests/support/run_program.h"
#include "tests/x11/x11_helpers.h"

namespace svk {
namespace {

// Limit for each wait on the real desktop: the program's socket, the copier's first output and the
// encrypted text replacing the plain one.
constexpr int kWaitMs = 20000;
// Password of the installation's default stored entry; the same text is written to a file below so
// the companion can decrypt the result with it.
constexpr char kPassword[] = "gnome test password";

// Runs the text box program with `--clipboard` and returns what follows "text: " on its first such
// output line; empty when no such line appears within 10 s, which the polling below reads as "not
// yet".
QString clipboardOfAnX11Program(const QProcessEnvironment& env) {
    QProcess reader;
    reader.setProcessEnvironment(env);
    reader.start(SVK_TEXT_BOX, {"--clipboard"});
    reader.waitForFinished(10000);
    for (const QString& line : QString::fromUtf8(reader.readAllStandardOutput()).split('\n'))
        if (line.startsWith("text: ")) return line.mid(6);
    return {};
}

TEST(MutterHotKeyCommand, TheDesktopsShortcutCommandEncryptsWhatWasCopied) {
    test::MutterSession session;
    ASSERT_TRUE(session.failure.isEmpty()) << session.failure.toStdString();

    test::Installation installation;
    test::prepareHotKeyInstallation(installation, kPassword, 0);
    const QProcessEnvironment env = test::installationEnvironment(session.programEnvironment(), installation);
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(SVK_DESKTOP_PROGRAM, {});
    // The socket file shows that the desktop program is up; the `--hot-key` command is started
    // only after it exists, polling every 100 ms.
    ASSERT_TRUE(test::waitUntil([&] { return QFileInfo::exists(QString::fromStdString(installation.socketPath())); },
                                kWaitMs, 100));

    const QString plain = QStringLiteral("copied in an X11 program on GNOME");
    QProcess copier;
    copier.setProcessEnvironment(env);
    copier.start(SVK_TEXT_BOX, {"--copy", plain});
    // The copier's first output marks that it has copied; it keeps running to the end because
    // under X11 the clipboard text is served by the program that owns it.
    ASSERT_TRUE(copier.waitForReadyRead(kWaitMs));
    ASSERT_EQ(clipboardOfAnX11Program(env), plain);

    QProcess command;
    command.setProcessEnvironment(env);
    command.start(SVK_DESKTOP_PROGRAM, {"--hot-key", "encrypt-and-copy"});
    ASSERT_TRUE(command.waitForFinished(10000));
    EXPECT_EQ(command.exitCode(), 0);
    QString result;
    // The command can exit before its result reaches the clipboard, so this polls every 200 ms
    // until the clipboard is non-empty and differs from the plain text.
    ASSERT_TRUE(test::waitUntil([&] {
        result = clipboardOfAnX11Program(env);
        return !result.isEmpty() && result != plain;
    }, kWaitMs, 200)) << "the clipboard still holds the plain text";
    // The companion decrypts the clipboard text with the password from a file; an exit code of 0
    // and output equal to the original text show the hot key encrypted it with the default stored
    // password.
    test::TempDir dir;
    std::ofstream(dir.file("password")) << kPassword << "\n";
    const test::ProgramResult decrypted =
        test::runProgram(test::cliPath(), {"decrypt-text", "--password-file", dir.file("password")}, result.toStdString());
    EXPECT_EQ(decrypted.exitCode, 0) << decrypted.err;
    EXPECT_EQ(decrypted.out, plain.toStdString());

    // Both long-running programs get SIGTERM and up to 10 s each to end, so that none outlives the
    // session.
    for (QProcess* p : {&copier, &program}) {
        ::kill(static_cast<pid_t>(p->processId()), SIGTERM);
        p->waitForFinished(10000);
    }
}

}  // namespace
}  // namespace svk
