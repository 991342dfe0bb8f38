/*
 * Implements the shell tests' fakes and fixture. The tray fake counts adds and removes. The
 * fixture points settings at a temporary data folder, writes settings.dat, builds the main window
 * around fake services and destroys that window first on teardown. A helper reads little-endian
 * 32-bit integers from raw bytes.
 */
#include "tests/shell/shell_fakes.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QThread>

#include "ui/window_message_event.h"

namespace svk::test {

bool FakeTrayIconHost::add(const QIcon& newIcon, const QString& newToolTip) {
    icon = newIcon;
    toolTip = newToolTip;
    added_ = true;
    ++adds;
    return true;
}

void FakeTrayIconHost::remove() {
    // Counts only a removal that follows an add, so a second remove() in a row leaves `removes`
    // unchanged and tests can expect exactly one.
    if (added_) ++removes;
    added_ = false;
}

ShellFixture::ShellFixture() {
    // Uses the same slash-ended form as writeSettings, so both point at the same folder.
    settings.setDataFolder(data.path() + "/");
    encryptionJobs = std::make_unique<FakeJobOwner>();
    decryptionJobs = std::make_unique<FakeJobOwner>();
}

ShellFixture::~ShellFixture() {
    // The window holds pointers to jobFlags, the job owners and hotKeys, so it is destroyed before
    // the flags are cleared and before those members go.
    window.reset();
    jobFlags.encryptionRunning = 0;
    jobFlags.decryptionRunning = 0;
}

void ShellFixture::writeSettings(const std::function<void(PersistedSettings&)>& change) {
    // A separate AppSettings writes the file, so the fixture's own `settings` object is not
    // changed by the write.
    AppSettings written;
    written.setDataFolder(data.path() + "/");
    change(written);
    ASSERT_TRUE(written.saveSettings());
}

void ShellFixture::protectWith(PersistedSettings& s, const std::string& password) {
    // A throwaway AppSettings computes the digest from the password; only the flag and the digest
    // are copied into `s`.
    AppSettings digest;
    digest.setProtectPassword(password);
    s.protectWithPassword = true;
    s.protectPasswordDigest = digest.protectPasswordDigest;
}

CMainWindow& ShellFixture::startWindow(const std::function<void(MainWindowServices&)>& adjust) {
    MainWindowServices services;
    auto fakeTray = std::make_unique<FakeTrayIconHost>();
    // The raw pointer is taken before ownership moves into the services and then into the window.
    tray = fakeTray.get();
    services.trayIconHost = std::move(fakeTray);
    services.hotKeyPlatform = &hotKeys;
    services.sessionKind = platform::SessionKind::X11;  // whatever desktop runs the tests
    services.encryptionJobs = encryptionJobs.get();
    services.decryptionJobs = decryptionJobs.get();
    services.jobFlags = &jobFlags;
    services.workFolder = work.path();
    services.autostartEntryPath = autostartEntryPath();
    if (adjust) adjust(services);
    // If `adjust` replaced or cleared the tray host, the kept pointer would no longer name the
    // window's host, so it is nulled.
    if (services.trayIconHost.get() != tray) tray = nullptr;
    window = std::make_unique<CMainWindow>(settings, std::move(services));
    EXPECT_TRUE(window->InitialiseMainWindow());
    // Lets events queued during initialisation run before the test inspects the window.
    QCoreApplication::processEvents();
    return *window;
}

std::int32_t int32At(const std::string& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    // Starts at the highest byte and shifts left, so the byte at `offset` ends up least
    // significant: bytes 01 00 00 00 give 1. at() throws std::out_of_range if fewer than four
    // bytes remain.
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes.at(offset + i));
    return static_cast<std::int32_t>(value);
}

}  // namespace svk::test
