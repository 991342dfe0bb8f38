/*
 * Starts and runs the desktop program. parseProgramArguments checks the command line first. run
 * then finds the installation folder, makes it the current folder and claims the per-user single
 * instance. A second launch passes its hot key on or brings the running window forward. The first
 * launch builds the settings and the main window and runs the event loop.
 */
#include "shell/main_app.h"

#include <QApplication>
#include <QDir>

#include "dialogs/check_password.h"
#include "platform/core/folders.h"
#include "platform/core/installer_record.h"
#include "platform/message_seam.h"
#include "platform/qt/private_folder.h"
#include "platform/qt/session_end.h"
#include "platform/qt/single_instance.h"
#include "platform/qt/system_clipboard.h"
#include "shell/main_window.h"
#include "shell/product.h"
#include "shell/quick_hot_keys.h"
#include "store/app_settings.h"
#include "ui/text_codec.h"

namespace svk {

namespace {

// The compiled help file beside the executable.
QString helpFilePath() {
    // The help file is found beside the executable, not in the current folder that run sets.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(kHelpFileName));
}

}  // namespace

// Each argument must be "--hot-key" followed by a name that hotKeyIdOf knows. For example,
// {"--hot-key", "encrypt-and-copy"} gives hotKey "encrypt-and-copy", {} gives an empty hotKey, and
// a lone "--hot-key" gives an error.
std::optional<ProgramArguments> parseProgramArguments(const std::vector<std::string>& arguments, std::string& error) {
    ProgramArguments parsed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] != "--hot-key") {
            error = "unknown argument \"" + arguments[i] + "\"";
            return std::nullopt;
        }
        if (i + 1 >= arguments.size() || hotKeyIdOf(arguments[i + 1]) == 0) {
            error = "--hot-key needs one of: encrypt-and-replace, decrypt-and-replace, encrypt-and-copy, "
                    "decrypt-and-copy";
            return std::nullopt;
        }
        if (!parsed.hotKey.empty()) {
            error = "--hot-key is given twice";
            return std::nullopt;
        }
        // The pre-increment skips the name, so the loop does not read it as an argument.
        parsed.hotKey = arguments[++i];
    }
    return parsed;
}

int CMainApp::run(const std::string& hotKey) {
    const std::optional<std::string> installLocation = findInstallLocation();
    if (!installLocation) {
        ShowMessage("Error", "", std::string(kProductDisplayName) + " is not installed.", kIconExclamation);
        return 1;
    }
    std::string dataFolder = *installLocation;
    // The folder always ends in '/', so names appended to it form paths.
    if (dataFolder.empty() || dataFolder.back() != '/') dataFolder.push_back('/');
    // From here on, relative paths resolve inside the installation folder.
    QDir::setCurrent(ui::toQString(dataFolder));

    QString folderError;
    const QString instanceFolder = platform::defaultInstanceFolder(&folderError);
    if (instanceFolder.isEmpty()) {
        ShowMessage("Error", "", "The program cannot start: " + ui::toBytes(folderError), kIconExclamation);
        return 1;
    }
    platform::SingleInstance instance(instanceFolder);
    switch (instance.claim()) {
        case platform::SingleInstance::Role::Second:
            // The running instance runs the hot key; its window stays where it is.
            if (!hotKey.empty()) return instance.sendHotKey(QByteArray::fromStdString(hotKey)) ? 0 : 1;
            return runSecondInstance(instance, dataFolder);
        case platform::SingleInstance::Role::Failed:
            ShowMessage("Error", "", "The program cannot start: " + ui::toBytes(instance.errorText()),
                        kIconExclamation);
            return 1;
        case platform::SingleInstance::Role::First:
            break;
    }

    // Where the compositor lets a program reach its clipboard directly, the program does, whatever
    // window has the focus.
    platform::chooseDesktopClipboard();

    // The settings outlive the window: jobs that the window's pages still join use them.
    AppSettings settings;
    settings.setDataFolder(dataFolder);
    // What the window's parts need of the installation and the user's folders, found once here.
    MainWindowServices services;
    services.workFolder = workFolderIn(applicationDataFolder());
    services.helpFile = helpFilePath();
    // The window is declared after instance, so it is destroyed before it.
    CMainWindow window(settings, std::move(services));
    platform::SessionEndWatcher sessionEnd;
    QObject::connect(&sessionEnd, &platform::SessionEndWatcher::sessionEnding, &window, &CMainWindow::onSessionEnding);
    // finished ends the event loop below with code 0.
    QObject::connect(&window, &CMainWindow::finished, qApp, [] { QCoreApplication::exit(0); });

    if (!window.InitialiseMainWindow()) {
        ShowMessage("Error", "", "Initialization error.", kIconExclamation);
        return 1;
    }
    // Commands from later launches reach the window only once it is set up. The handler is cleared
    // before the window is destroyed, so instance keeps no pointer to a destroyed window.
    instance.setCommandHandler(&window);
    // runHotKeyCommand defers the run, so the hot key runs after exec has started.
    if (!hotKey.empty()) window.runHotKeyCommand(hotKey);
    const int code = QApplication::exec();
    instance.setCommandHandler(nullptr);
    return code;
}

// Loads its own copy of the settings only to read protectWithPassword.
int CMainApp::runSecondInstance(const platform::SingleInstance& instance, const std::string& dataFolder) {
    const std::optional<platform::InstanceWindowState> state = instance.queryWindowState();
    // No window to bring forward (the first instance is still starting or already ending).
    if (!state) return 0;

    AppSettings settings;
    settings.setDataFolder(dataFolder);
    settings.loadSettings();
    // For a hidden, protected window, the start-up password is asked here, and the window is shown
    // only after it is accepted.
    if (settings.protectWithPassword && !state->visible) {
        CCheckPassword dialog(settings, UnlockPurpose::StartupPassword);
        if (dialog.exec() == QDialog::Accepted) instance.sendCommand(platform::InstanceCommand::ShowNormal);
    } else {
        // Restore brings a window that was maximised before minimising back maximised.
        instance.sendCommand(state->minimised ? platform::InstanceCommand::Restore
                                              : platform::InstanceCommand::ShowNormal);
    }
    // Sent in every case. For a window still hidden it does nothing, because bringToForeground
    // returns while the window is not visible.
    instance.sendCommand(platform::InstanceCommand::BringToFront);
    return 0;
}

}  // namespace svk
