// The desktop program. It reads no arguments of its own.
#include <QApplication>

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

    svk::ui::BoxMessageSeam boxes;
    svk::installMessageSeam(&boxes);
    svk::CMainApp mainApp;
    const int code = mainApp.run();
    svk::installMessageSeam(nullptr);
    return code;
}
