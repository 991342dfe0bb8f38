#pragma once
// Running the desktop program and the X tools from the X11 tests.
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>

#include "tests/support/qt_waiting.h"
#include "tests/support/test_paths.h"

namespace svk::test {

// Runs a program to its end; its standard output, trimmed.
QString runTool(const QString& program, const QStringList& arguments, int* exitCode = nullptr);

// X window ids (decimal) of windows whose title matches the pattern; visible ones only when asked.
QStringList findWindows(const QString& titlePattern, bool visibleOnly);
// Waits until exactly one visible window matches; its id, or empty.
QString waitForVisibleWindow(const QString& titlePattern, int timeoutMs = 10000);
// Position and size of a window on the screen.
QRect windowGeometry(const QString& windowId);

// A per-user world of its own for the desktop program: configuration (with or without the
// installer record), runtime, data and home folders, and the installation folder.
class Installation {
public:
    explicit Installation(bool recorded = true);
    std::string folder() const { return root.file("opt") + "/"; }
    std::string settingsPath() const { return root.file("opt/settings.dat"); }
    std::string socketPath() const { return root.file("run/Silvervaultkeeperstudio/instance.sock"); }
    // Starts the desktop program in this world.
    void start(QProcess& process) const;

    TempDir root;
};

// Another program with a selected text in its text box (svk_x11_text_box), focused; what its
// box holds is read back from the file it writes on every change.
class TextBox {
public:
    explicit TextBox(const QString& text);
    ~TextBox();
    QString contents() const;
    // Gives it the keyboard focus again and selects its whole text.
    void focusAndSelectAll();
    // Gives it the focus with nothing selected: a paste would insert at the end, or (readOnly)
    // change nothing.
    void focusWithNothingSelected(bool readOnly);

    TempDir dir;
    QProcess process;
    QString window;

private:
    void focusAfter(const QByteArray& command, const QByteArray& answer);
};

// The X server's keyboard layout for a scope (setxkbmap arguments); the US layout afterwards.
class KeyboardLayout {
public:
    explicit KeyboardLayout(const QStringList& arguments);
    ~KeyboardLayout();
};

}  // namespace svk::test
