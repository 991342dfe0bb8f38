#pragma once
// Fakes of the main window's services and helpers shared by the shell tests.
#include <QApplication>
#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "jobs/file_job_thread.h"
#include "platform/qt/tray_icon_host.h"
#include "shell/file_job_owner.h"
#include "shell/main_window.h"
#include "platform/fake_hot_key_platform.h"
#include "store/app_settings.h"
#include "tests/support/recording_seam.h"
#include "tests/support/test_paths.h"

namespace svk::test {

class FakeTrayIconHost : public platform::TrayIconHost {
public:
    bool available() const override { return true; }
    bool add(const QIcon& icon, const QString& toolTip) override;
    void remove() override;
    bool added() const override { return added_; }
    QRect geometry() const override { return {}; }

    QIcon icon;
    QString toolTip;
    int adds = 0;
    int removes = 0;

private:
    bool added_ = false;
};

// Stands for a progress window: records the window messages it is sent.
class RecordingWindow : public QObject {
public:
    bool event(QEvent* event) override;
    std::vector<int> messages;
};

// A job thread that is never started; only its flags are read.
class IdleJobThread : public CFileJobThread {
public:
    IdleJobThread(FileJob& job, CCipher& cipher, JobObserver& observer);
    ~IdleJobThread() override;

protected:
    void run() override {}
    void clearJobFields() override {}

private:
    static BlockCounter& counter();
    std::atomic<std::int32_t> running_{0};
};

class FakeJobOwner : public FileJobOwner {
public:
    FakeJobOwner(FileJob& job, CCipher& cipher) : thread(job, cipher, observer) {}
    QObject* progressWindow() override { return &window; }
    const CFileJobThread* jobThread() override { return &thread; }

    RecordingWindow window;
    JobObserver observer;
    IdleJobThread thread;
};

// A data folder, a work folder, the settings and the fakes; builds the main window on request.
class ShellFixture {
public:
    ShellFixture();
    ~ShellFixture();

    // Writes settings.dat with the changes applied to the defaults.
    void writeSettings(const std::function<void(PersistedSettings&)>& change);
    // Constructs and sets up the main window.
    CMainWindow& startWindow();
    std::string settingsPath() const { return data.file("settings.dat"); }
    // Where the Settings page keeps "Start with Windows" (never the user's own entry).
    std::string autostartEntryPath() const { return data.file("autostart/Silvervaultkeeperstudio.desktop"); }

    TempDir data;
    TempDir work;
    RecordingSeam seam;
    AppSettings settings;
    FakeTrayIconHost* tray = nullptr;  // owned by the window
    platform::FakeHotKeyPlatform hotKeys;
    std::unique_ptr<FakeJobOwner> encryptionJobs;
    std::unique_ptr<FakeJobOwner> decryptionJobs;
    std::unique_ptr<CMainWindow> window;
};

// Runs `act` on the first modal dialog of type T that opens (polling the event loop), once.
template <class T>
void whenModalOpens(std::function<void(T*)> act);

// Spins the event loop until `done` or the timeout; returns `done()`.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 3000);

// The 32-bit little-endian number at `offset` of a byte string.
std::int32_t int32At(const std::string& bytes, std::size_t offset);

}  // namespace svk::test

#include <QTimer>

namespace svk::test {

template <class T>
void whenModalOpens(std::function<void(T*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        act(dialog);
    });
    timer->start();
}

}  // namespace svk::test
