/*
 * Helpers shared by the real-desktop tests. One writes an installation's settings, stored password
 * and configuration for the hot keys. Two build environments that point a program at an
 * installation's or a session's own folders. One stops a started process. The session environment
 * starts from this process's environment but drops the display variables, so a program reaches
 * only the session under test.
 */
#include "tests/kwin/session_program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>

#include "shell/quick_hot_keys.h"
#include "store/app_config.h"
#include "store/app_settings.h"
#include "store/clipboard_lifetime.h"

namespace svk::test {

// The settings are saved first, and their storePath then receives the one stored entry,
// "everyday", with `password` in two of its fields; with useDefaultPassword set, the hot keys use
// it. The notice key set to "shown" keeps the first-use notice from waiting for a click. Failures
// are recorded as test failures, not returned.
void prepareHotKeyInstallation(const Installation& installation, const std::string& password, int clearSeconds) {
    AppSettings s;
    s.setDataFolder(installation.folder());
    s.useDefaultPassword = true;
    EXPECT_TRUE(s.saveSettings());
    s.storedPasswords.append({"everyday", password, password, "", "1", "1"});
    EXPECT_TRUE(s.storedPasswords.saveStoredPasswords(s.storePath));
    AppConfig config;
    config.set(kClipboardNoticeKey, "shown");
    config.set(kClipboardClearKey, std::to_string(clearSeconds));
    EXPECT_EQ(config.save(appConfigPath(installation.folder())), 0);
}

// Only four folders are replaced by the installation's subfolders, and they are not created here;
// XDG_CACHE_HOME and all other variables stay as the session set them.
QProcessEnvironment installationEnvironment(QProcessEnvironment env, const Installation& installation) {
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(installation.root.file("config")));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(installation.root.file("run")));
    env.insert("XDG_DATA_HOME", QString::fromStdString(installation.root.file("data")));
    env.insert("HOME", QString::fromStdString(installation.root.file("home")));
    return env;
}

QProcessEnvironment sessionFolders(const TempDir& root) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const std::pair<const char*, const char*> folders[] = {{"HOME", "home"},          {"XDG_CONFIG_HOME", "config"},
                                                           {"XDG_DATA_HOME", "data"}, {"XDG_CACHE_HOME", "cache"},
                                                           {"XDG_RUNTIME_DIR", "run"}};
    for (const auto& [variable, folder] : folders) {
        QDir().mkpath(QString::fromStdString(root.file(folder)));
        env.insert(variable, QString::fromStdString(root.file(folder)));
    }
    ::chmod(root.file("run").c_str(), 0700);
    env.insert("XDG_SESSION_TYPE", "wayland");
    // Inherited display variables are removed so that no program reaches the desktop the tests run
    // in; each session adds its own. QT_QPA_PLATFORM is dropped so that Qt chooses its platform
    // from the session.
    for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY"}) env.remove(variable);
    return env;
}

// Sends SIGTERM and waits 5 s, then SIGKILL and 3 s more; a process that is not running is left
// alone.
void stopProcess(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

}  // namespace svk::test
