// The hot keys through the desktop portal: the program's portal client against Debian's real
// frontend (xdg-desktop-portal) and the tests' own GlobalShortcuts back end, on a private bus.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <algorithm>
#include <fstream>
#include <memory>

#include "platform/fake_hot_key_platform.h"
#include "platform/packed_hot_key.h"
#include "platform/qt/portal_hot_key_platform.h"
#include "pages/hot_key_session_note.h"
#include "resources/page_ids.h"
#include "resources/templates/settings_page_template.h"
#include "shell/main_window.h"
#include "shell/quick_hot_keys.h"
#include "store/app_config.h"
#include "tests/portal/portal_environment.h"
#include "tests/shell/shell_fakes.h"
#include "tests/support/run_program.h"
#include "ui/dialog_builder.h"

namespace svk {
namespace {

namespace ids = ui::settings_page;
constexpr int kWaitMs = 10000;
constexpr char kPassword[] = "portal test password";

class PortalHotKeysTest : public ::testing::Test, public test::ShellFixture {
protected:
    void SetUp() override {
        portal = std::make_unique<test::PortalEnvironment>(style);
        if (portal->missing) GTEST_SKIP() << portal->failure.toStdString();
        ASSERT_TRUE(portal->failure.isEmpty()) << portal->failure.toStdString();
        // On a Wayland desktop the synthesised keys reach no other program: the clipboard alone.
        client = std::make_unique<platform::PortalHotKeyPlatform>(hotKeys, portal->bus(), /*keysReachFocus=*/false);
    }
    void TearDown() override {
        window.reset();  // before the client its hot keys use
        client.reset();
    }

    CMainWindow& startWithPortal() {
        return startWindow([this](MainWindowServices& services) {
            services.hotKeyPlatform = client.get();
            services.sessionKind = platform::SessionKind::WaylandWithPortal;
        });
    }

    bool waitForBinds(int count) {
        return test::waitUntil([&] { return portal->backendCalls().filter("BindShortcuts ").size() >= count; },
                               kWaitMs, 50);
    }

    QString shownTrigger(int id) const {
        auto* label = ui::control<QLabel>(window->pages().settings, id);
        return label != nullptr && label->isVisibleTo(window->pages().settings) ? label->text() : QString();
    }

    test::PortalEnvironment::BackendStyle style = test::PortalEnvironment::BackendStyle::Standard;
    std::unique_ptr<test::PortalEnvironment> portal;
    std::unique_ptr<platform::PortalHotKeyPlatform> client;
};

// A back end that takes the shortcuts from CreateSession alone (KDE Plasma 5.27).
class OptionsOnlyPortalTest : public PortalHotKeysTest {
protected:
    OptionsOnlyPortalTest() { style = test::PortalEnvironment::BackendStyle::OptionsOnly; }
};

TEST_F(PortalHotKeysTest, TheFourShortcutsAreBoundWithTheirCaptionsAndTheUsersKeys) {
    settings.hotKeyEncryptCopy = platform::packHotKey('E', platform::kHotKeyControl | platform::kHotKeyAlt);
    settings.hotKeyDecryptCopy = platform::packHotKey(0x70, platform::kHotKeyShift);  // F1
    auto quick = std::make_unique<CQuickHotKeys>(settings, *client, nullptr);
    quick->RegisterQuickHotKeys();
    ASSERT_TRUE(waitForBinds(4));
    const QStringList calls = portal->backendCalls();
    EXPECT_TRUE(calls.first().startsWith("CreateSession")) << calls.join('\n').toStdString();
    std::vector<std::string> binds;
    for (const QString& call : calls.filter("BindShortcuts ")) binds.push_back(call.toStdString());
    std::sort(binds.begin(), binds.end());
    EXPECT_EQ(binds, (std::vector<std::string>{"BindShortcuts decrypt-and-copy|Decrypt and Copy|SHIFT+F1",
                                               "BindShortcuts decrypt-and-replace|Decrypt and Replace|CTRL+2",
                                               "BindShortcuts encrypt-and-copy|Encrypt and Copy|CTRL+ALT+E",
                                               "BindShortcuts encrypt-and-replace|Encrypt and Replace|CTRL+1"}));
    // The desktop's answer is read back.
    ASSERT_TRUE(test::waitUntil([&] { return client->desktopTrigger(HOTKEY_ENCRYPT_COPY) == "CTRL+ALT+E"; }, kWaitMs));
    EXPECT_EQ(client->desktopTrigger(HOTKEY_ENCRYPT_REPLACE), "CTRL+1");

    // Registering the same keys again (as "Apply" does) binds nothing new.
    quick->UnregisterQuickHotKeys();
    quick->RegisterQuickHotKeys();
    QCoreApplication::processEvents();
    test::waitUntil([] { return false; }, 300);
    EXPECT_EQ(portal->backendCalls().filter("BindShortcuts ").size(), 4);

    // The program's end closes its session: the desktop forgets the bindings of this run.
    quick.reset();
    client.reset();
    EXPECT_TRUE(test::waitUntil([&] { return !portal->backendCalls().filter("Close ").isEmpty(); }, kWaitMs, 50))
        << portal->backendCalls().join('\n').toStdString();
}

TEST_F(PortalHotKeysTest, EncryptAndCopyThenDecryptAndCopyOnTheClipboard) {
    startWithPortal();
    settings.useDefaultPassword = true;
    settings.storedPasswords.append({"portal", kPassword, kPassword, "", "1", "1"});
    ASSERT_TRUE(waitForBinds(4));

    const std::string plain = "Meet me at the old mill at noon.";
    hotKeys.clipboard = plain;
    portal->activate("encrypt-and-copy");
    ASSERT_TRUE(test::waitUntil([&] { return hotKeys.clipboard != plain; }, kWaitMs));
    const std::string encrypted = hotKeys.clipboard;

    // The command-line companion reads what the hot key wrote.
    test::TempDir dir;
    std::ofstream(dir.file("password")) << kPassword << "\n";
    const test::ProgramResult decrypted =
        test::runProgram(test::cliPath(), {"decrypt-text", "--password-file", dir.file("password")}, encrypted);
    EXPECT_EQ(decrypted.exitCode, 0) << decrypted.err;
    EXPECT_EQ(decrypted.out, plain);

    // The clipboard still holds the last result: nothing new to work on.
    const std::vector<std::string> texts = seam.texts();
    seam.clear();
    portal->activate("decrypt-and-copy");
    ASSERT_TRUE(test::waitUntil([&] { return !seam.texts().empty(); }, kWaitMs));
    EXPECT_EQ(seam.texts(), std::vector<std::string>{kClipboardHoldsNothingNew});
    EXPECT_EQ(hotKeys.clipboard, encrypted);

    // The user copies the encrypted text (from a mail, say).
    hotKeys.copyElsewhere(encrypted);
    portal->activate("decrypt-and-copy");
    ASSERT_TRUE(test::waitUntil([&] { return hotKeys.clipboard == plain; }, kWaitMs));
    EXPECT_TRUE(hotKeys.clipboardSecret);

    // No keys were sent to a program they cannot reach; the user was told once how it works.
    for (const std::string& step : hotKeys.log) EXPECT_EQ(step.rfind("key-", 0), std::string::npos) << step;
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string(kClipboardHotKeysNotice)), 1);
    EXPECT_EQ(client->desktopBinding(), platform::DesktopBinding::Bound);
    AppConfig config;
    ASSERT_EQ(config.load(appConfigPath(settings.dataFolder)), 0);
    EXPECT_EQ(config.get(kClipboardNoticeKey), std::optional<std::string>("shown"));
}

TEST_F(PortalHotKeysTest, SettingsPageShowsTheDesktopsKeysAndFollowsTheirChange) {
    startWithPortal();
    ASSERT_TRUE(waitForBinds(4));
    ASSERT_TRUE(test::waitUntil([&] { return shownTrigger(ids::kDesktopTriggerEncryptCopy) == "CTRL+3"; }, kWaitMs));
    EXPECT_FALSE(ui::control<QWidget>(window->pages().settings, ids::kHotKeyEncryptCopy)->isVisibleTo(window->pages().settings))
        << "the desktop owns the keys: no field to type one";
    auto* note = ui::control<QLabel>(window->pages().settings, ids::kHotKeySessionNote);
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().contains("shortcut settings")) << note->text().toStdString();

    // The user gives "Encrypt and Copy" another key in the desktop's settings.
    portal->changeTrigger("encrypt-and-copy", "Ctrl+Alt+E");
    ASSERT_TRUE(test::waitUntil([&] { return shownTrigger(ids::kDesktopTriggerEncryptCopy) == "Ctrl+Alt+E"; }, kWaitMs));
    EXPECT_EQ(shownTrigger(ids::kDesktopTriggerDecryptCopy), "CTRL+4");
}

TEST_F(PortalHotKeysTest, TheSettingsPageSaysWhenTheDesktopGaveNoKeys) {
    startWithPortal();
    ASSERT_TRUE(waitForBinds(4));
    ASSERT_TRUE(test::waitUntil([&] { return client->desktopBinding() == platform::DesktopBinding::Bound; }, kWaitMs));
    auto* note = ui::control<QLabel>(window->pages().settings, ids::kHotKeySessionNote);
    ASSERT_NE(note, nullptr);
    const QString usual = note->text();
    for (const char* id : {"encrypt-and-replace", "encrypt-and-copy", "decrypt-and-replace", "decrypt-and-copy"})
        portal->changeTrigger(id, "");
    ASSERT_TRUE(test::waitUntil(
        [&] { return note->text() == QString::fromLatin1(hotKeyBindingNote(platform::DesktopBinding::NothingBound)); },
        kWaitMs))
        << note->text().toStdString();
    EXPECT_EQ(shownTrigger(ids::kDesktopTriggerEncryptCopy), QString::fromLatin1(kNoDesktopTrigger));
    // One key given again: the usual note is back.
    portal->changeTrigger("encrypt-and-copy", "Ctrl+Alt+E");
    ASSERT_TRUE(test::waitUntil([&] { return note->text() == usual; }, kWaitMs)) << note->text().toStdString();
}

// KDE Plasma 5.27 binds only what CreateSession carried, and answers BindShortcuts by opening its
// shortcut settings: the program binds through the options and never sends BindShortcuts there.
TEST_F(OptionsOnlyPortalTest, ShortcutsGivenWithTheSessionAreBoundWithoutOpeningTheSettings) {
    startWithPortal();
    settings.useDefaultPassword = true;
    settings.storedPasswords.append({"portal", kPassword, kPassword, "", "1", "1"});
    ASSERT_TRUE(test::waitUntil([&] { return client->desktopBinding() == platform::DesktopBinding::Bound; }, kWaitMs))
        << portal->backendCalls().join('\n').toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return shownTrigger(ids::kDesktopTriggerEncryptCopy) == "CTRL+3"; }, kWaitMs));
    const QStringList calls = portal->backendCalls();
    EXPECT_TRUE(calls.contains("CreateSession with 4 shortcuts")) << calls.join('\n').toStdString();
    EXPECT_TRUE(calls.filter("BindShortcuts").isEmpty()) << calls.join('\n').toStdString();

    hotKeys.copyElsewhere("bound through the session's options");
    portal->activate("encrypt-and-copy");
    ASSERT_TRUE(test::waitUntil([&] { return hotKeys.clipboard != "bound through the session's options"; }, kWaitMs));
    EXPECT_FALSE(hotKeys.clipboardSecret);
}

TEST_F(PortalHotKeysTest, APortalThatRestartsGetsTheShortcutsAgain) {
    startWithPortal();
    ASSERT_TRUE(waitForBinds(4));
    portal->stopFrontend();
    ASSERT_TRUE(portal->startFrontend()) << portal->failure.toStdString();
    ASSERT_TRUE(waitForBinds(8)) << portal->backendCalls().join('\n').toStdString();
    // At least one new session; under load a first attempt may still reach the dying frontend.
    EXPECT_GE(portal->backendCalls().filter("CreateSession").size(), 2);

    // And its presses arrive.
    settings.useDefaultPassword = true;
    settings.storedPasswords.append({"portal", kPassword, kPassword, "", "1", "1"});
    hotKeys.copyElsewhere("after the restart");
    portal->activate("encrypt-and-copy");
    EXPECT_TRUE(test::waitUntil([&] { return hotKeys.clipboard != "after the restart"; }, kWaitMs));
}

}  // namespace
}  // namespace svk
