// The X11 hot-key platform against a real X server: grabs that survive the lock keys and layout
// changes, a grab held by another client, synthesised shortcuts into another program in a US and
// a Russian-only layout, and blocking input that lets those shortcuts through and dies with its
// client.
#include <gtest/gtest.h>

#include <signal.h>

#include <QFile>
#include <QProcess>
#include <memory>
#include <vector>

#include "platform/qt/system_clipboard.h"
#include "platform/qt/x11_hot_key_platform.h"
#include "tests/support/test_paths.h"
#include "tests/x11/x11_helpers.h"

namespace svk::platform {
namespace {

constexpr int kId = 160;

// The keyboard mapping as the server holds it now.
QString keymapDump() { return test::runTool("xkbcomp", {"-xkb", qEnvironmentVariable("DISPLAY"), "-"}); }

class HotKeyX11 : public ::testing::Test {
protected:
    void SetUp() override {
        test::runTool("setxkbmap", {"us"});
        platform = X11HotKeyPlatform::create();
        ASSERT_NE(platform, nullptr);
        platform->setHotKeyHandler([this](int id) { pressed.push_back(id); });
    }

    // Presses keys with xdotool and waits for the hot key (or makes sure none comes).
    bool arrives(const QString& keys) {
        pressed.clear();
        test::runTool("xdotool", {"key", keys});
        if (test::waitUntil([&] { return !pressed.empty(); }, 3000, 20)) return pressed == std::vector<int>{kId};
        return false;
    }
    bool staysSilent(const QString& keys) {
        pressed.clear();
        test::runTool("xdotool", {"key", keys});
        test::waitUntil([] { return false; }, 300, 20);
        return pressed.empty();
    }

    std::unique_ptr<X11HotKeyPlatform> platform;
    std::vector<int> pressed;
};

TEST_F(HotKeyX11, ArrivesWithNumLockAndCapsLockAndStopsWhenUnregistered) {
    ASSERT_TRUE(platform->registerHotKey(kId, kModControl, '1'));
    EXPECT_TRUE(arrives("ctrl+1"));
    EXPECT_TRUE(staysSilent("ctrl+shift+1")) << "other modifiers are another combination";
    test::runTool("xdotool", {"key", "Num_Lock"});
    EXPECT_TRUE(arrives("ctrl+1")) << "NumLock on";
    test::runTool("xdotool", {"key", "Caps_Lock"});
    EXPECT_TRUE(arrives("ctrl+1")) << "NumLock and CapsLock on";
    test::runTool("xdotool", {"key", "Num_Lock"});
    EXPECT_TRUE(arrives("ctrl+1")) << "CapsLock on";
    test::runTool("xdotool", {"key", "Caps_Lock"});

    platform->unregisterHotKey(kId);
    EXPECT_TRUE(staysSilent("ctrl+1"));
}

TEST_F(HotKeyX11, ExtendedKeysAndSeveralModifiers) {
    ASSERT_TRUE(platform->registerHotKey(kId, kModControl, 0x27));  // the Right arrow
    EXPECT_TRUE(arrives("ctrl+Right"));
    ASSERT_TRUE(platform->registerHotKey(kId, kModControl | kModAlt, 'X'));
    EXPECT_TRUE(arrives("ctrl+alt+x"));
    EXPECT_TRUE(staysSilent("ctrl+x"));
}

TEST_F(HotKeyX11, GrabHeldByAnotherClientIsRefusedAndNothingStaysBehind) {
    // The other client holds only the NumLock variant, so the first variants are taken before
    // the refusal and must be given back.
    QProcess holder;
    holder.start(SVK_KEY_HOLDER, {"hold", "0x14", "10"});  // Ctrl+NumLock on the key "1"
    ASSERT_TRUE(holder.waitForReadyRead(5000));
    ASSERT_EQ(holder.readLine().trimmed(), "held");

    EXPECT_FALSE(platform->registerHotKey(kId, kModControl, '1'));
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(5000));

    int code = -1;
    test::runTool(SVK_KEY_HOLDER, {"try", "4", "10"}, &code);
    EXPECT_EQ(code, 0) << "a variant of the refused grab was left behind";
    EXPECT_TRUE(platform->registerHotKey(kId, kModControl, '1')) << "free again";
    EXPECT_TRUE(arrives("ctrl+1"));
}

TEST_F(HotKeyX11, KeyboardMappingChangeGrabsTheKeyOnItsNewPlace) {
    ASSERT_TRUE(platform->registerHotKey(kId, kModControl, 'X'));
    test::KeyboardLayout dvorak({"us", "-variant", "dvorak"});
    EXPECT_TRUE(arrives("ctrl+x")) << "x has moved in Dvorak";
    EXPECT_TRUE(staysSilent("ctrl+q")) << "q is where x was";
}

TEST_F(HotKeyX11, RussianOnlyLayoutKeepsHotKeysOnTheirKeys) {
    ASSERT_TRUE(platform->registerHotKey(kId, kModControl, '1'));
    ASSERT_TRUE(platform->registerHotKey(kId + 1, kModControl | kModAlt, 'X'));
    test::KeyboardLayout russian({"ru"});
    EXPECT_TRUE(arrives("ctrl+1"));
    // The layout has no "x": the key where a US keyboard has it (keycode 53) stands for it.
    pressed.clear();
    test::runTool("xdotool", {"key", "ctrl+alt+53"});
    EXPECT_TRUE(test::waitUntil([&] { return pressed == std::vector<int>{kId + 1}; }, 3000, 20));
}

// The clipboard's text once the other program has answered the copy (a busy machine takes longer
// than the sequence's own wait); what it holds when `expected` does not come.
std::string copiedText(HotKeyPlatform& platform, const std::string& expected) {
    std::string text;
    test::waitUntil(
        [&] {
            platform.pause(100);
            return platform.readClipboardText(text) == ClipboardStatus::Ok && text == expected;
        },
        5000, 20);
    return text;
}

void shortcut(HotKeyPlatform& platform, char character) {
    const int key = platform.virtualKeyOf(character);
    platform.sendKey(kVkControl, true);
    platform.sendKey(key, true);
    platform.sendKey(kVkControl, false);
    platform.sendKey(key, false);
}

TEST_F(HotKeyX11, CopyAndPasteShortcutsReachTheOtherProgramInEveryLayout) {
    for (const char* layout : {"us", "ru"}) {
        SCOPED_TRACE(layout);
        test::TextBox box("Hello from\nthe box");
        ASSERT_FALSE(box.window.isEmpty());
        test::KeyboardLayout active({layout});
        const QString keymapBefore = keymapDump();

        shortcut(*platform, 'c');
        EXPECT_EQ(copiedText(*platform, "Hello from\r\nthe box"), "Hello from\r\nthe box") << "line breaks as CR LF";

        ASSERT_EQ(platform->openClipboardForText(), ClipboardStatus::Ok);
        ASSERT_EQ(platform->putClipboardText("Привет,\r\nreplaced", false), ClipboardStatus::Ok);
        shortcut(*platform, 'v');
        EXPECT_TRUE(test::waitUntil([&] { return box.contents() == QString::fromUtf8("Привет,\nreplaced"); }, 5000, 20))
            << box.contents().toStdString();

        // The spare keycode lent for the shortcut is back to nothing.
        EXPECT_TRUE(test::waitUntil([&] { return keymapDump() == keymapBefore; }, 6000, 20));
    }
}

TEST_F(HotKeyX11, BlockedInputLetsTheSynthesisedKeysThrough) {
    test::TextBox box("selected words");
    ASSERT_FALSE(box.window.isEmpty());
    ASSERT_TRUE(platform->blockInput(true));
    shortcut(*platform, 'c');
    EXPECT_EQ(copiedText(*platform, "selected words"), "selected words");
    EXPECT_TRUE(platform->blockInput(false));
}

TEST_F(HotKeyX11, ABlockNeverOutlivesItsClient) {
    QProcess blocker;
    blocker.start(SVK_TEXT_BOX, {"--block"});
    ASSERT_TRUE(blocker.waitForReadyRead(5000));
    ASSERT_EQ(blocker.readLine().trimmed(), "blocked");
    // The devices are taken: this client cannot take them as well.
    EXPECT_FALSE(platform->blockInput(true));

    ASSERT_EQ(kill(static_cast<pid_t>(blocker.processId()), SIGKILL), 0);
    ASSERT_TRUE(blocker.waitForFinished(5000));
    EXPECT_TRUE(test::waitUntil([&] { return platform->blockInput(true); }, 3000, 20)) << "the killed client's grab is gone";
    EXPECT_TRUE(platform->blockInput(false));
}

TEST_F(HotKeyX11, SecretTextCarriesThePasswordManagerHintForOtherPrograms) {
    for (bool secret : {true, false}) {
        ASSERT_EQ(platform->openClipboardForText(), ClipboardStatus::Ok);
        ASSERT_EQ(platform->putClipboardText("decrypted text", secret), ClipboardStatus::Ok);
        // Another program asks for the formats while this one serves them.
        QProcess reader;
        reader.start(SVK_TEXT_BOX, {"--clipboard"});
        ASSERT_TRUE(test::waitUntil([&] { return reader.state() == QProcess::NotRunning; }, 10000, 20));
        const QStringList lines = QString::fromUtf8(reader.readAllStandardOutput()).split('\n');
        EXPECT_TRUE(lines.contains("text: decrypted text")) << lines.join('|').toStdString();
        EXPECT_EQ(lines.contains("x-kde-passwordManagerHint: secret"), secret) << lines.join('|').toStdString();
    }
}

// What another program reads from the clipboard now; empty when nothing.
QString clipboardOfAnotherProgram() {
    QProcess reader;
    reader.start(SVK_TEXT_BOX, {"--clipboard"});
    test::waitUntil([&] { return reader.state() == QProcess::NotRunning; }, 10000, 20);
    for (const QString& line : QString::fromUtf8(reader.readAllStandardOutput()).split('\n'))
        if (line.startsWith("text: ")) return line.mid(6);
    return {};
}

// The copy shortcut is told from a clipboard left as it was by the sequence number: it grows with
// every new owner of the clipboard, also when the same text is copied again, and not otherwise.
TEST_F(HotKeyX11, TheClipboardSequenceGrowsWithEveryCopyAndOnlyThen) {
    test::TextBox box("copied twice");
    ASSERT_FALSE(box.window.isEmpty());
    for (int copy = 0; copy < 2; ++copy) {
        const std::uint64_t before = platform->clipboardSequence();
        shortcut(*platform, 'c');
        EXPECT_TRUE(test::waitUntil([&] {
            platform->pause(20);
            return platform->clipboardSequence() != before;
        }, 5000, 20)) << "copy " << copy;
    }
    box.focusWithNothingSelected(false);
    const std::uint64_t before = platform->clipboardSequence();
    shortcut(*platform, 'c');
    platform->pause(500);
    EXPECT_EQ(platform->clipboardSequence(), before) << "nothing selected, nothing new";
}

// A secret goes from the clipboard when its time is up, unless something newer replaced it.
TEST_F(HotKeyX11, ASecretIsClearedAfterItsLifetimeButANewerCopyStays) {
    setSecretLifetime(1);
    ASSERT_EQ(platform->putClipboardText("short-lived secret", true), ClipboardStatus::Ok);
    EXPECT_EQ(clipboardOfAnotherProgram(), "short-lived secret");
    EXPECT_TRUE(test::waitUntil([] { return clipboardOfAnotherProgram().isEmpty(); }, 5000, 100));

    ASSERT_EQ(platform->putClipboardText("another secret", true), ClipboardStatus::Ok);
    test::TextBox box("the user's newer copy");
    ASSERT_FALSE(box.window.isEmpty());
    shortcut(*platform, 'c');
    ASSERT_EQ(copiedText(*platform, "the user's newer copy"), "the user's newer copy");
    test::waitUntil([] { return false; }, 1500, 50);
    EXPECT_EQ(clipboardOfAnotherProgram(), "the user's newer copy");

    // Plain texts (an encrypted one) are not cleared.
    ASSERT_EQ(platform->putClipboardText("not a secret", false), ClipboardStatus::Ok);
    test::waitUntil([] { return false; }, 1500, 50);
    EXPECT_EQ(clipboardOfAnotherProgram(), "not a secret");
    setSecretLifetime(kDefaultSecretLifetimeSeconds);
}

}  // namespace
}  // namespace svk::platform
