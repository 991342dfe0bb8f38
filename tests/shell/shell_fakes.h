#pragma once
// Fakes of the main window's services and helpers shared by the shell tests.
#include <QApplication>
#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "jobs/file_job_owner.h"
#include "platform/fake_hot_key_platform.h"
#include "platform/qt/tray_icon_host.h"
#include "shell/main_window.h"
#include "store/app_settings.h"
#include "tests/support/qt_waiting.h"
#include "tests/support/recording_seam.h"
#include "tests/support/test_paths.h"

namespace svk::test {

class FakeTrayIconHost : public platform::TrayIconHost {
public:
    bool available() const override { return hostRunning; }
    bool add(const QIcon& icon, const QString& toolTip) override;
    void remove() override;
    bool added() const override { return added_; }
    QRect geometry() const override { return {}; }

    bool hostRunning = true;  // a tray host (panel) runs
    QIcon icon;
    QString toolTip;
    int adds = 0;
    int removes = 0;

private:
    bool added_ = false;
};

// Stands for a page with a running job: records what the exit routine asks of it, in order.
class FakeJobOwner : public FileJobOwner {
public:
    void pauseJob() override { calls.push_back("pause"); }
    void resumeJob() override { calls.push_back("resume"); }
    void abortJob() override { calls.push_back("abort"); }
    bool finalCopyOfSameFileRuns() const override {
        calls.push_back("asked");
        return finalCopyRuns;
    }

    bool finalCopyRuns = false;
    mutable std::vector<std::string> calls;
};

// A data folder, a work folder, the settings and the fakes; builds the main window on request.
class ShellFixture {
public:
    ShellFixture();
    ~ShellFixture();

    // Writes settings.dat with the changes applied to the defaults.
    void writeSettings(const std::function<void(PersistedSettings&)>& change);
    // Constructs and sets up the main window, with the fakes below; `adjust` may change its
    // services first (a null tray host: the desktop's own; `tray` is then null too).
    CMainWindow& startWindow(const std::function<void(MainWindowServices&)>& adjust = {});
    // Turns the start-up password on in settings about to be written.
    static void protectWith(PersistedSettings& s, const std::string& password);
    std::string settingsPath() const { return data.file("settings.dat"); }
    // Where the Settings page keeps "Start at login" (never the user's own entry).
    std::string autostartEntryPath() const { return data.file("autostart/Silvervaultkeeperstudio.desktop"); }

    TempDir data;
    TempDir work;
    RecordingSeam seam;
    AppSettings settings;
    JobRunningFlags jobFlags;
    FakeTrayIconHost* tray = nullptr;  // owned by the window
    platform::FakeHotKeyPlatform hotKeys;
    std::unique_ptr<FakeJobOwner> encryptionJobs;
    std::unique_ptr<FakeJobOwner> decryptionJobs;
    std::unique_ptr<CMainWindow> window;
};

// Records, with every message, whether the hot keys had blocked the user's input then.
class BlockAwareSeam : public RecordingSeam {
public:
    explicit BlockAwareSeam(const platform::FakeHotKeyPlatform& platform) : platform_(platform) {}
    void showMessage(const std::string& caption, const std::string& groupTitle, const std::string& text,
                     int icon) override {
        blockedDuringMessage = blockedDuringMessage || platform_.blocked;
        if (onMessage) onMessage();
        RecordingSeam::showMessage(caption, groupTitle, text, icon);
    }
    bool blockedDuringMessage = false;
    std::function<void()> onMessage;  // looks at the screen while a message is up

private:
    const platform::FakeHotKeyPlatform& platform_;
};

// The 32-bit little-endian number at `offset` of a byte string.
std::int32_t int32At(const std::string& bytes, std::size_t offset);

}  // namespace svk::test

