// The hot keys of the installed desktop program, used as a user would: another program holds a
// selected text, a default stored password is marked, and xdotool presses the keys.
#include <gtest/gtest.h>

#include <signal.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>

#include "cipher/ccipher.h"
#include "cipher/encrypted_text.h"
#include "store/app_settings.h"
#include "tests/x11/x11_helpers.h"

namespace svk {
namespace {

const QString kPlain = QString::fromUtf8("Meet me at noon, Grüße");
constexpr char kDefaultPassword[] = "default pw";

QString decrypted(const QString& text) {
    CCipher cipher;
    const DecryptResult result = DecryptTextMessage(cipher, text.toStdString(), kDefaultPassword);
    return result.status == DecryptStatus::Ok ? QString::fromStdString(result.plain) : QString("<not decrypted>");
}

QString encrypted(const QString& plain) {
    CCipher cipher;
    return QString::fromStdString(EncryptTextMessage(cipher, plain.toStdString(), kDefaultPassword, 1));
}

QString clipboardText() { return QGuiApplication::clipboard()->text(); }

// An installation whose settings use the default stored password for the hot keys.
class ProgramWithDefaultPassword {
public:
    explicit ProgramWithDefaultPassword(const std::function<void(AppSettings&)>& change = {}) {
        AppSettings s;
        s.setDataFolder(installation.folder());
        s.useDefaultPassword = true;
        if (change) change(s);
        EXPECT_TRUE(s.saveSettings());
        s.storedPasswords.append({"everyday", kDefaultPassword, kDefaultPassword, "", "1", "1"});
        EXPECT_TRUE(s.storedPasswords.saveStoredPasswords(s.storePath));
        installation.start(program);
        // Set up (hot keys registered) once the main window shows.
        ready = !test::waitForVisibleWindow("^Silvervaultkeeperstudio$").isEmpty();
    }
    ~ProgramWithDefaultPassword() {
        kill(static_cast<pid_t>(program.processId()), SIGTERM);
        program.waitForFinished(10000);
    }

    test::Installation installation;
    QProcess program;
    bool ready = false;
};

// Presses keys and waits until the box or the clipboard shows the effect.
void press(const QString& keys) { test::runTool("xdotool", {"key", keys}); }

TEST(HotKeysOfTheProgram, EachOfTheFourKeysEndToEnd) {
    ProgramWithDefaultPassword run;
    ASSERT_TRUE(run.ready);
    test::TextBox box(kPlain);
    ASSERT_FALSE(box.window.isEmpty());

    // Ctrl+1: the selection is replaced by its encrypted text.
    press("ctrl+1");
    ASSERT_TRUE(test::waitUntil([&] { return box.contents() != kPlain; }, 10000, 20));
    const QString cipherText = box.contents();
    EXPECT_EQ(decrypted(cipherText), kPlain);
    EXPECT_TRUE(test::findWindows("^Silvervaultkeeperstudio$", true).isEmpty()) << "the main window went away";

    // Ctrl+2: back to the plain text.
    box.focusAndSelectAll();
    press("ctrl+2");
    ASSERT_TRUE(test::waitUntil([&] { return box.contents() == kPlain; }, 10000, 20)) << box.contents().toStdString();

    // Ctrl+3: the selection stays, its encrypted text is on the clipboard.
    box.focusAndSelectAll();
    press("ctrl+3");
    ASSERT_TRUE(test::waitUntil([&] { return decrypted(clipboardText()) == kPlain; }, 10000, 20));
    EXPECT_EQ(box.contents(), kPlain);

    // Ctrl+4 on a mail-wrapped encrypted text: its plain text on the clipboard, the selection stays.
    QString wrapped = encrypted(QString::fromUtf8("second secret"));
    for (int i = 60; i < wrapped.size(); i += 62) wrapped.insert(i, "\n ");
    test::TextBox mail(wrapped);
    press("ctrl+4");
    ASSERT_TRUE(test::waitUntil([&] { return clipboardText() == QString::fromUtf8("second secret"); }, 10000, 20))
        << clipboardText().toStdString();
    EXPECT_EQ(mail.contents(), wrapped);
}

TEST(HotKeysOfTheProgram, PlainTextUnderDecryptWarnsAndChangesNothing) {
    ProgramWithDefaultPassword run;
    ASSERT_TRUE(run.ready);
    test::TextBox box(kPlain);
    press("ctrl+2");
    const QString warning = test::waitForVisibleWindow("^Warning$");
    ASSERT_FALSE(warning.isEmpty());
    test::runTool("xdotool", {"windowfocus", "--sync", warning});
    press("Return");
    EXPECT_TRUE(test::waitUntil([] { return test::findWindows("^Warning$", true).isEmpty(); }, 5000, 20));
    EXPECT_EQ(box.contents(), kPlain);
}

TEST(HotKeysOfTheProgram, NumLockAndARussianOnlyLayoutDoNotStopThem) {
    ProgramWithDefaultPassword run;
    ASSERT_TRUE(run.ready);
    test::TextBox box(kPlain);
    test::runTool("xdotool", {"key", "Num_Lock"});
    {
        test::KeyboardLayout russian({"ru"});
        box.focusAndSelectAll();
        press("ctrl+1");
        ASSERT_TRUE(test::waitUntil([&] { return box.contents() != kPlain; }, 10000, 20));
        EXPECT_EQ(decrypted(box.contents()), kPlain);
        box.focusAndSelectAll();
        press("ctrl+2");
        EXPECT_TRUE(test::waitUntil([&] { return box.contents() == kPlain; }, 10000, 20)) << box.contents().toStdString();
    }
    test::runTool("xdotool", {"key", "Num_Lock"});
}

// With nothing selected the copy shortcut leaves the clipboard as it was. An earlier secret there
// must be neither encrypted (and pasted into the document) nor replaced: the program says that
// nothing was selected. One box would take a paste at its cursor, the other takes none.
TEST(HotKeysOfTheProgram, NothingSelectedChangesNothingAndSaysSo) {
    ProgramWithDefaultPassword run;
    ASSERT_TRUE(run.ready);
    const QString earlier = QString::fromUtf8("an earlier decrypted secret");
    test::TextBox box(kPlain);
    QGuiApplication::clipboard()->setText(earlier);
    ASSERT_TRUE(test::waitUntil([&] { return clipboardText() == earlier; }, 5000, 20));
    struct Case {
        bool readOnly;
        const char* keys;
        const char* message;
    };
    for (const Case& c : {Case{false, "ctrl+1", "No text selected. Nothing to encrypt"},
                          Case{true, "ctrl+1", "No text selected. Nothing to encrypt"},
                          Case{false, "ctrl+3", "No text selected. Nothing to encrypt"},
                          Case{true, "ctrl+2", "No text selected. Nothing to decrypt"}}) {
        SCOPED_TRACE(std::string(c.keys) + (c.readOnly ? " read-only" : " editable"));
        box.focusWithNothingSelected(c.readOnly);
        press(c.keys);
        // The message alone: the main window went away, and no second message stacked.
        const QString message = test::waitForVisibleWindow("^silvervaultkeeperstudio$");
        ASSERT_FALSE(message.isEmpty()) << "no message";
        test::runTool("xdotool", {"windowfocus", "--sync", message});
        press("Return");
        EXPECT_TRUE(test::waitUntil([] { return test::findWindows("^silvervaultkeeperstudio$", true).isEmpty(); },
                                    5000, 20));
        EXPECT_EQ(box.contents(), kPlain) << "nothing pasted";
        EXPECT_EQ(clipboardText(), earlier) << "the clipboard left alone";
    }
}

TEST(HotKeysOfTheProgram, KeysChangedInTheSettingsWork) {
    ProgramWithDefaultPassword run([](AppSettings& s) {
        s.hotKeyEncryptReplace = (0x58u << 16) | 6;   // Ctrl+Alt+X
        s.hotKeyDecryptReplace = (0x27u << 16) | 10;  // Ctrl+Right (extended)
    });
    ASSERT_TRUE(run.ready);
    test::TextBox box(kPlain);
    press("ctrl+alt+x");
    ASSERT_TRUE(test::waitUntil([&] { return box.contents() != kPlain; }, 10000, 20));
    EXPECT_EQ(decrypted(box.contents()), kPlain) << box.contents().toStdString();
    box.focusAndSelectAll();
    press("ctrl+Right");
    EXPECT_TRUE(test::waitUntil([&] { return box.contents() == kPlain; }, 10000, 20)) << box.contents().toStdString();
}

TEST(HotKeysOfTheProgram, WithoutDefaultPasswordTheDialogAsksAndTheResultGoesBackIntoTheOtherProgram) {
    ProgramWithDefaultPassword run([](AppSettings& s) { s.useDefaultPassword = false; });
    ASSERT_TRUE(run.ready);
    test::TextBox box(kPlain);
    press("ctrl+1");
    const QString dialog = test::waitForVisibleWindow("^Enter password$");
    ASSERT_FALSE(dialog.isEmpty());
    // "Ok" with the stored entry the dialog offers first. The pointer is away from the text box,
    // so only a focus given back to it lets the paste land there.
    test::runTool("xdotool", {"mousemove", "1", "1"});
    test::runTool("xdotool", {"windowfocus", "--sync", dialog});
    press("Return");
    ASSERT_TRUE(test::waitUntil([&] { return box.contents() != kPlain; }, 10000, 20)) << "nothing pasted";
    EXPECT_EQ(decrypted(box.contents()), kPlain);
}

TEST(HotKeysOfTheProgram, AKeyHeldByAnotherProgramLeavesTheOthersWorking) {
    QProcess holder;
    holder.start(SVK_KEY_HOLDER, {"hold", "4", "10"});  // Ctrl+1
    ASSERT_TRUE(holder.waitForReadyRead(5000));
    ASSERT_EQ(holder.readLine().trimmed(), "held");
    {
        ProgramWithDefaultPassword run;
        ASSERT_TRUE(run.ready);
        test::TextBox box(kPlain);
        press("ctrl+1");  // goes to the other program
        test::waitUntil([] { return false; }, 1000, 20);
        EXPECT_EQ(box.contents(), kPlain);
        box.focusAndSelectAll();
        press("ctrl+3");
        EXPECT_TRUE(test::waitUntil([&] { return decrypted(clipboardText()) == kPlain; }, 10000, 20));
    }
    holder.closeWriteChannel();
    holder.waitForFinished(5000);
}

}  // namespace
}  // namespace svk
