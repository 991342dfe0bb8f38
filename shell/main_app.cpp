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
#include "shell/main_window.h"
#include "shell/product.h"
#include "store/app_settings.h"
#include "ui/text_codec.h"

namespace svk {

namespace {

// The compiled help file beside the executable.
QString helpFilePath() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(kHelpFileName));
}

}  // namespace

int CMainApp::run() {
    const std::optional<std::string> installLocation = findInstallLocation();
    if (!installLocation) {
        ShowMessage("Error", "", std::string(kProductDisplayName) + " is not installed.", kIconExclamation);
        return 1;
    }
    std::string dataFolder = *installLocation;
    if (dataFolder.empty() || dataFolder.back() != '/') dataFolder.push_back('/');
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
            return runSecondInstance(instance, dataFolder);
        case platform::SingleInstance::Role::Failed:
            ShowMessage("Error", "", "The program cannot start: " + ui::toBytes(instance.errorText()),
                        kIconExclamation);
            return 1;
        case platform::SingleInstance::Role::First:
            break;
    }

    // The settings outlive the window: jobs that the window's pages still join use them.
    AppSettings settings;
    settings.setDataFolder(dataFolder);
    // What the window's parts need of the installation and the user's folders, found once here.
    MainWindowServices services;
    services.workFolder = workFolderIn(applicationDataFolder());
    services.helpFile = helpFilePath();
    CMainWindow window(settings, std::move(services));
    platform::SessionEndWatcher sessionEnd;
    QObject::connect(&sessionEnd, &platform::SessionEndWatcher::sessionEnding, &window, &CMainWindow::onSessionEnding);
    QObject::connect(&window, &CMainWindow::finished, qApp, [] { QCoreApplication::exit(0); });

    if (!window.InitialiseMainWindow()) {
        ShowMessage("Error", "", "Initialization error.", kIconExclamation);
        return 1;
    }
    instance.setCommandHandler(&window);
    const int code = QApplication::exec();
    instance.setCommandHandler(nullptr);
    return code;
}

int CMainApp::runSecondInstance(const platform::SingleInstance& instance, const std::string& dataFolder) {
    const std::optional<platform::InstanceWindowState> state = instance.queryWindowState();
    // No window to bring forward (the first instance is still starting or already ending).
    if (!state) return 0;

    AppSettings settings;
    settings.setDataFolder(dataFolder);
    settings.loadSettings();
    if (settings.protectWithPassword && !state->visible) {
        CCheckPassword dialog(settings, UnlockPurpose::StartupPassword);
        if (dialog.exec() == QDialog::Accepted) instance.sendCommand(platform::InstanceCommand::ShowNormal);
    } else {
        instance.sendCommand(state->minimised ? platform::InstanceCommand::Restore
                                              : platform::InstanceCommand::ShowNormal);
    }
    instance.sendCommand(platform::InstanceCommand::BringToFront);
    return 0;
}

}  // namespace svk
