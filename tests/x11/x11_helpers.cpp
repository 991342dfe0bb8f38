/*
 * Helpers shared by the X11 tests: they run X command-line tools such as xdotool and setxkbmap as
 * child processes and read their output, build a private folder tree to start the desktop program
 * in, and drive the separate text-box program. runTool is the one place a child tool is run to its
 * end, and findWindows, waitForVisibleWindow, windowGeometry and the focus loop all go through it.
 * TextBox talks to its program in two ways: commands go out one line at a time on its standard
 * input, and the box's text comes back through the file that program rewrites on every change.
 */
#include "tests/x11/x11_helpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <filesystem>

#include "platform/core/installer_record.h"

namespace svk::test {

QString runTool(const QString& program, const QStringList& arguments, int* exitCode) {
    QProcess process;
    process.start(program, arguments);
    // The wait is capped at 10 seconds, so a tool that hangs slows a test down but does not stop
    // it.
    process.waitForFinished(10000);
    // A crashed tool reports -1, so a caller never reads a crash as an ordinary exit code.
    if (exitCode != nullptr) *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

QStringList findWindows(const QString& titlePattern, bool visibleOnly) {
    QStringList arguments{"search"};
    if (visibleOnly) arguments << "--onlyvisible";
    arguments << "--name" << titlePattern;
    const QString out = runTool("xdotool", arguments);
    // xdotool prints one decimal id per line; splitting an empty output would give one empty id
    // instead of none, hence the check.
    return out.isEmpty() ? QStringList() : out.split('\n');
}

QString waitForVisibleWindow(const QString& titlePattern, int timeoutMs) {
    QString found;
    waitUntil(
        [&] {
            const QStringList ids = findWindows(titlePattern, true);
            // Only a single match counts: with two windows of the same title the poll goes on, and
            // after the timeout the result stays empty.
            if (ids.size() == 1) found = ids.front();
            return !found.isEmpty();
        },
        timeoutMs, 20);
    return found;
}

QRect windowGeometry(const QString& windowId) {
    const QString out = runTool("xdotool", {"getwindowgeometry", "--shell", windowId});
    int x = 0, y = 0, width = 0, height = 0;
    // Reads the KEY=value lines of xdotool's --shell output; a key that is missing leaves its
    // field at 0, so an unknown window gives an empty rectangle at 0,0.
    for (const QString& line : out.split('\n')) {
        const QString value = line.section('=', 1);
        if (line.startsWith("X=")) x = value.toInt();
        if (line.startsWith("Y=")) y = value.toInt();
        if (line.startsWith("WIDTH=")) width = value.toInt();
        if (line.startsWith("HEIGHT=")) height = value.toInt();
    }
    return {x, y, width, height};
}

Installation::Installation(bool recorded) {
    for (const char* folder : {"opt", "config", "run", "data", "home"})
        std::filesystem::create_directories(root.file(folder));
    // XDG runtime folders are expected to be private to their user, mode 0700.
    chmod(root.file("run").c_str(), 0700);
    if (recorded) {
        // EXPECT rather than ASSERT: a failed record is reported and the folders still stay
        // usable.
        EXPECT_EQ(writeInstallerRecord(folder(), root.file("config/Silvervaultkeeperstudio/installer-record")), 0);
    }
}

void Installation::start(QProcess& process) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(root.file("config")));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(root.file("run")));
    env.insert("XDG_DATA_HOME", QString::fromStdString(root.file("data")));
    env.insert("HOME", QString::fromStdString(root.file("home")));
    // The test process forces the xcb back end for itself; removing the variable lets the desktop
    // program choose its own.
    env.remove("QT_QPA_PLATFORM");
    process.setProcessEnvironment(env);
    // The child's output goes straight to the test's output, so it cannot be read back through the
    // QProcess.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(SVK_DESKTOP_PROGRAM, {});
    ASSERT_TRUE(process.waitForStarted(5000));
}

TextBox::TextBox(const QString& text) {
    process.start(SVK_TEXT_BOX, {QString::fromStdString(dir.file("box.txt")), text});
    // The anchored title carries the child's process id, as the text box program sets it, so only
    // this instance matches.
    window = waitForVisibleWindow(QStringLiteral("^svk text box %1$").arg(process.processId()));
    // The box has written its first text and has the focus.
    waitUntil([&] { return contents() == text; }, 5000, 20);
    focusAndSelectAll();
}

TextBox::~TextBox() {
    process.kill();
    process.waitForFinished(5000);
}

QString TextBox::contents() const {
    QFile file(QString::fromStdString(dir.file("box.txt")));
    // Before the box's first write the file is missing, and this gives an empty string.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void TextBox::focusAndSelectAll() { focusAfter("select-all", "selected"); }

void TextBox::focusWithNothingSelected(bool readOnly) {
    focusAfter(readOnly ? "deselect read-only" : "deselect", "deselected");
}

void TextBox::focusAfter(const QByteArray& command, const QByteArray& answer) {
    // No window was found in the constructor, so there is nothing to focus.
    if (window.isEmpty()) return;
    // Earlier output is dropped so that a stale answer line is not taken for this command's
    // answer.
    process.readAllStandardOutput();
    process.write(command + "\n");
    process.waitForBytesWritten(1000);
    // Lines that differ from the answer are read and discarded while polling.
    waitUntil([&] { return process.canReadLine() && process.readLine().trimmed() == answer; }, 5000, 20);
    // Without a window manager another program's window may take the focus back once more.
    waitUntil(
        [&] {
            runTool("xdotool", {"windowfocus", "--sync", window});
            waitUntil([] { return false; }, 100, 20);
            // Both ids are the decimal form xdotool prints, so a plain string compare is enough.
            return runTool("xdotool", {"getwindowfocus"}) == window;
        },
        5000, 20);
    waitUntil([] { return false; }, 100, 20);
}

KeyboardLayout::KeyboardLayout(const QStringList& arguments) {
    runTool("setxkbmap", arguments);
    waitUntil([] { return false; }, 300, 20);  // every client has seen the new mapping
}

KeyboardLayout::~KeyboardLayout() { runTool("setxkbmap", {"us"}); }

}  // namespace svk::test
