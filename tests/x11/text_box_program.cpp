// A second program for the hot-key tests: a window with a text box that holds a selected text,
// as a mail or chat program would. Every change of its text is written to a file, so a test sees
// what the hot keys did to it.
//   svk_x11_text_box TEXT_FILE [INITIAL_TEXT]
// A line "select-all" on its standard input selects the whole text again, as a user would with the
// mouse (keys typed by a test depend on the keyboard layout), and answers "selected". A line
// "deselect" leaves nothing selected (the cursor at the end), so that a paste would insert there;
// "deselect read-only" also makes the box read-only, so that a paste changes nothing. Both answer
// "deselected".
// With --block instead it takes the user's input the way the hot keys do, says "blocked" and
// waits to be killed: a test then sees that nothing of it outlives the process.
// With --clipboard it prints the clipboard's text and hint as another program sees them and ends.
// With --copy TEXT it puts the text on the clipboard, says "copied" and serves it until killed.
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "platform/qt/x11_hot_key_platform.h"

namespace {

void writeText(const QString& path, const QString& text) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(text.toUtf8());
    file.commit();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() >= 2 && args[1] == "--block") {
        auto platform = svk::platform::X11HotKeyPlatform::create();
        const bool blocked = platform != nullptr && platform->blockInput(true);
        std::printf("%s\n", blocked ? "blocked" : "not blocked");
        std::fflush(stdout);
        return QApplication::exec();
    }
    if (args.size() >= 2 && args[1] == "--clipboard") {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (data != nullptr) {
            std::printf("text: %s\n", data->text().toUtf8().constData());
            const QString hint = QStringLiteral("x-kde-passwordManagerHint");
            if (data->hasFormat(hint)) std::printf("%s: %s\n", qPrintable(hint), data->data(hint).constData());
        }
        return 0;
    }
    if (args.size() >= 3 && args[1] == "--copy") {
        QGuiApplication::clipboard()->setText(args[2]);
        std::printf("copied\n");
        std::fflush(stdout);
        return QApplication::exec();
    }
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: svk_x11_text_box TEXT_FILE [INITIAL_TEXT] | --block | --clipboard | --copy TEXT\n");
        return 1;
    }
    const QString path = args[1];
    QPlainTextEdit box;
    // Its own title, so that a test finds this one among several.
    box.setWindowTitle(QStringLiteral("svk text box %1").arg(QCoreApplication::applicationPid()));
    box.setPlainText(args.size() >= 3 ? args[2] : QString());
    QObject::connect(&box, &QPlainTextEdit::textChanged, [&] { writeText(path, box.toPlainText()); });
    writeText(path, box.toPlainText());
    box.resize(400, 200);
    box.move(300, 300);
    box.show();
    box.selectAll();
    QSocketNotifier commands(0, QSocketNotifier::Read);
    QObject::connect(&commands, &QSocketNotifier::activated, [&] {
        char line[64] = {};
        const ssize_t n = read(0, line, sizeof line - 1);
        if (n <= 0) {
            commands.setEnabled(false);
            return;
        }
        if (std::strncmp(line, "select-all", 10) == 0) {
            box.setReadOnly(false);
            box.selectAll();
            std::printf("selected\n");
            std::fflush(stdout);
        } else if (std::strncmp(line, "deselect", 8) == 0) {
            box.setReadOnly(std::strstr(line, "read-only") != nullptr);
            box.moveCursor(QTextCursor::End);
            std::printf("deselected\n");
            std::fflush(stdout);
        }
    });
    // Without a window manager the window takes the keyboard focus itself.
    QTimer::singleShot(0, &box, [&] {
        box.activateWindow();
        box.setFocus();
    });
    return QApplication::exec();
}
