// The desktop program. Its one argument, `--hot-key NAME`, runs a hot key as if its key was
// pressed: for desktops where the program cannot have global keys of its own, a shortcut of the
// desktop's own settings runs this command.
#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "dialogs/box_message_seam.h"
#include "platform/core/process_hardening.h"
#include "shell/main_app.h"
#include "shell/product.h"
#include "ui/image_resources.h"
#include "ui/program_fonts.h"

int main(int argc, char** argv) {
    // Before anything holds a password.
    svk::disableCoreDumps();
    // The tray, the global hot keys and the synthesised keys are X11 services: under Wayland the
    // program runs as an X11 client.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(svk::kWindowClassName));
    QApplication::setDesktopFileName(QStringLiteral("silvervaultkeeperstudio"));
    // The window lives hidden in the tray; only the exit routine ends the run.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(svk::ui::iconById(svk::ui::kIconApplication));
    // The same fonts on every desktop, whatever else it has installed.
    svk::ui::useProgramFonts();

    // Qt took its own options out already.
    std::vector<std::string> arguments;
    for (const QString& argument : QCoreApplication::arguments().mid(1)) arguments.push_back(argument.toStdString());
    std::string error;
    const std::optional<svk::ProgramArguments> parsed = svk::parseProgramArguments(arguments, error);
    if (!parsed) {
        std::fprintf(stderr, "silvervaultkeeperstudio: %s\n", error.c_str());
        return 2;
    }

    svk::ui::BoxMessageSeam boxes;
    svk::installMessageSeam(&boxes);
    svk::CMainApp mainApp;
    const int code = mainApp.run(parsed->hotKey);
    svk::installMessageSeam(nullptr);
    return code;
}
