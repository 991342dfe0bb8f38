// The hot-key sequence against the fake platform: the order of its steps and waits, input
// unblocked on every way out and around every dialog and message, default password or dialog,
// the messages of each failure, hot keys pressed during a sequence, and registration.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <fstream>

#include "cipher/ccipher.h"
#include "cipher/encrypted_text.h"
#include "cipher/modern_armor.h"
#include "cipher/modern_container.h"
#include "dialogs/owned_messages.h"
#include "dialogs/password_entry_dialog.h"
#include "dialogs/wait_box.h"
#include "resources/templates/password_entry_template.h"
#include "shell/quick_hot_keys.h"
#include "store/app_config.h"
#include "tests/shell/shell_fakes.h"
#include "tests/support/hostile_headers.h"
#include "ui/dialog_builder.h"

namespace svk {
namespace {

using platform::ClipboardStatus;
using Log = std::vector<std::string>;

constexpr std::uint32_t kCtrlAltX = (0x58u << 16) | 6;
constexpr std::uint32_t kCtrlRight = (0x27u << 16) | 10;  // extended key

bool waitBoxShown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<ui::CWaitBox*>(w) != nullptr && w->isVisible()) return true;
    return false;
}

std::string decrypt(const std::string& text, const std::string& password) {
    CCipher cipher;
    const DecryptResult result = DecryptTextMessage(cipher, text, password);
    return result.status == DecryptStatus::Ok ? result.plain : "<" + std::to_string(static_cast<int>(result.status)) + ">";
}

// A text as this program writes it, or (withCheckValue) as other installations may.
// A modern container whose header asks for 512 MiB and 4 passes; never opened.
std::string demandingContainer() {
    ModernHeader header;
    header.parameters = {12, 1, 8 * 1024, 1};
    header.salt.fill(3);
    header.noncePrefix.fill(4);
    std::string container = sealModernContainer("words", "pw", header).container;
    container[12] = 4;
    container[16] = 0;
    container[17] = 0;
    container[18] = 0x08;
    container[19] = 0;
    return container;
}
const char kDemandingRefusal[] =
    "This text asks for 512 MiB of memory and 4 passes to derive its key, far more than this program uses (64 MiB "
    "and 3 passes). Every try of a password takes that memory and may take long.\nThe hot keys do not derive such "
    "a key. Decrypt it on the Decryption page if you trust it.";

std::string encrypt(const std::string& plain, const std::string& password, bool withCheckValue = false) {
    CCipher cipher;
    if (!withCheckValue) return EncryptTextMessage(cipher, plain, password, 1);
    std::string header = BuildEncryptedHeaderFrom(cipher, password, 1, /*checkFlag=*/true, "1Aa2Bb", "3Cc4Dd", 8, 9);
    return CompleteEncryptedText(cipher, std::move(header), plain, 1);
}

// Types the password (twice when asked) into the next password dialog and presses "Ok".
void answerPasswordDialog(const std::string& password, bool* blockedWhileOpen = nullptr,
                          const platform::FakeHotKeyPlatform* platform = nullptr) {
    test::whenModalOpens<CWindowPasswordEncDec>([=](CWindowPasswordEncDec* dialog) {
        if (blockedWhileOpen != nullptr) *blockedWhileOpen = platform->blocked;
        namespace ids = ui::password_entry;
        ui::control<QLineEdit>(dialog, ids::kPasswordBox)->setText(QString::fromStdString(password));
        ui::control<QLineEdit>(dialog, ids::kConfirmBox)->setText(QString::fromStdString(password));
        ui::control<QAbstractButton>(dialog, ids::kOkButton)->click();
    });
}

class QuickHotKeysTest : public ::testing::Test, public test::ShellFixture {
protected:
    void SetUp() override {
        startWindow();
        recorder = std::make_unique<test::BlockAwareSeam>(hotKeys);
        settings.defaultPasses = 3;
        hotKeys.clipboard = "Hello, world\nsecond line ";
        hotKeys.onStep = [this](const std::string& step) {
            if (step == "read-clipboard") waitBoxAtRead = waitBoxShown();
            if (step == "open-clipboard") waitBoxAtOpen = waitBoxShown();
            if (step.rfind("write-clipboard", 0) == 0) waitBoxAtWrite = waitBoxShown();
        };
        recorder->onMessage = [this] { waitBoxDuringMessage = waitBoxDuringMessage || waitBoxShown(); };
        hotKeys.clearLog();
    }

    void useDefaults(const std::string& forEncryption, const std::string& forDecryption) {
        settings.useDefaultPassword = true;
        settings.storedPasswords.append({"mine", forEncryption, forDecryption, "", "1", "1"});
    }

    // The log from the first "block" on must end unblocked, with nothing sent after.
    static void expectUnblockedAtTheEnd(const Log& log) {
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), "unblock");
    }

    std::unique_ptr<test::BlockAwareSeam> recorder;  // over the fixture's own seam
    bool waitBoxAtRead = false;
    bool waitBoxAtOpen = false;
    bool waitBoxAtWrite = true;
    bool waitBoxDuringMessage = false;
};

TEST_F(QuickHotKeysTest, EncryptAndReplaceRunsItsStepsAndWaitsInOrder) {
    useDefaults("default secret", "");
    ASSERT_TRUE(window->isVisible());
    hotKeys.press(160);

    const Log expected = {
        "wait 50",                                                         // the main window hidden
        "key-up 17", "key-up 49",                                          // Ctrl+1 released
        "block",                                                           //
        "key-down 17", "key-down 67", "key-up 17", "key-up 67", "wait 250",  // copy
        "read-clipboard", "wait 10", "wait 111", "open-clipboard",         //
        "wait 100", "write-clipboard",                                     //
        "key-down 17", "key-down 86", "key-up 17", "key-up 86",            // paste
        "unblock",
    };
    EXPECT_EQ(hotKeys.log, expected);
    EXPECT_FALSE(window->isVisible()) << "not shown again";
    EXPECT_TRUE(waitBoxAtRead);
    EXPECT_FALSE(waitBoxAtWrite);
    EXPECT_FALSE(waitBoxShown());
    EXPECT_TRUE(recorder->messages().empty());

    // The selection exactly, blanks and line breaks included; default passes; no check value.
    EXPECT_EQ(decrypt(hotKeys.clipboard, "default secret"), "Hello, world\nsecond line ");
    const auto header = ParseEncryptedHeader(NormaliseEncryptedText(hotKeys.clipboard));
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->passes, 3);
    EXPECT_TRUE(header->checkValue.empty());
    EXPECT_FALSE(hotKeys.clipboardSecret);
}

TEST_F(QuickHotKeysTest, CopyKeysLeaveTheSelectionAndReleaseEveryModifier) {
    useDefaults("enc", "dec");
    settings.hotKeyEncryptCopy = kCtrlAltX;
    hotKeys.press(162);
    const Log releasesAndCopy(hotKeys.log.begin(), hotKeys.log.begin() + 9);
    EXPECT_EQ(releasesAndCopy, (Log{"wait 50", "key-up 18", "key-up 17", "key-up 88", "block", "key-down 17",
                                    "key-down 67", "key-up 17", "key-up 67"}));
    const Log tail(hotKeys.log.end() - 4, hotKeys.log.end());
    EXPECT_EQ(tail, (Log{"wait 111", "open-clipboard", "write-clipboard", "unblock"})) << "no paste, no wait for it";
    EXPECT_EQ(decrypt(hotKeys.clipboard, "enc"), "Hello, world\nsecond line ");

    // Decrypt and Copy: a mail-wrapped text; the plain text is a secret on the clipboard.
    std::string wrapped = encrypt("plain words", "dec");
    for (std::size_t i = 40; i < wrapped.size(); i += 42) wrapped.insert(i, "\r\n ");
    hotKeys.clipboard = wrapped;
    hotKeys.clearLog();
    hotKeys.press(163);
    EXPECT_EQ(hotKeys.clipboard, "plain words");
    EXPECT_TRUE(hotKeys.clipboardSecret);
    expectUnblockedAtTheEnd(hotKeys.log);
}

TEST_F(QuickHotKeysTest, WhereKeysCannotReachTheOtherProgramReplaceWorksOnTheClipboardAndSaysSoOnce) {
    useDefaults("same", "same");
    hotKeys.keysReachFocus = false;
    hotKeys.press(160);
    // No keys (nor a block of input that only they would need): the clipboard in, the clipboard out.
    EXPECT_EQ(hotKeys.log, (Log{"wait 50", "read-clipboard", "wait 10", "wait 111", "open-clipboard",
                                "write-clipboard"}));
    EXPECT_EQ(decrypt(hotKeys.clipboard, "same"), "Hello, world\nsecond line ");
    EXPECT_EQ(recorder->texts(), std::vector<std::string>{kClipboardHotKeysNotice});
    AppConfig config;
    ASSERT_EQ(config.load(appConfigPath(settings.dataFolder)), 0);
    EXPECT_EQ(config.get(kClipboardNoticeKey), std::optional<std::string>("shown"));

    // Decrypt and Replace, later (another run reads the same file), on the encrypted text the user
    // copied: no second notice.
    hotKeys.copyElsewhere(hotKeys.clipboard);
    hotKeys.clearLog();
    hotKeys.press(161);
    EXPECT_EQ(hotKeys.clipboard, "Hello, world\nsecond line ");
    EXPECT_EQ(recorder->texts().size(), 1u);
    EXPECT_EQ(std::count(hotKeys.log.begin(), hotKeys.log.end(), "key-down 86"), 0) << "no paste";
}

// Where the user copies before pressing, a key pressed while the clipboard still holds the last
// result must not take that result (a decrypted secret, say) for a new text.
TEST_F(QuickHotKeysTest, WhereKeysCannotReachTheOtherProgramOnlyANewCopyIsTaken) {
    useDefaults("same", "same");
    hotKeys.keysReachFocus = false;
    hotKeys.copyElsewhere(encrypt("earlier secret", "same"));
    hotKeys.press(163);
    ASSERT_EQ(hotKeys.clipboard, "earlier secret");
    recorder->clear();

    for (int id : {160, 161, 162, 163}) {
        SCOPED_TRACE(id);
        hotKeys.clearLog();
        hotKeys.press(id);
        EXPECT_EQ(recorder->texts(), std::vector<std::string>{kClipboardHoldsNothingNew});
        EXPECT_EQ(hotKeys.clipboard, "earlier secret");
        EXPECT_EQ(std::count(hotKeys.log.begin(), hotKeys.log.end(), "read-clipboard"), 0);
        recorder->clear();
    }

    // A new copy of the user's is taken, even of the same text.
    hotKeys.copyElsewhere("earlier secret");
    hotKeys.press(162);
    EXPECT_TRUE(recorder->messages().empty());
    EXPECT_EQ(decrypt(hotKeys.clipboard, "same"), "earlier secret");
}

// With nothing selected the copy shortcut leaves the clipboard as it was: what it holds (perhaps
// a secret decrypted earlier) is neither encrypted, nor pasted, nor replaced.
TEST_F(QuickHotKeysTest, NothingSelectedSaysSoAndLeavesTheClipboardAlone) {
    useDefaults("enc", "dec");
    hotKeys.copyElsewhere("an earlier decrypted secret");
    hotKeys.copyTakes = false;
    struct Case {
        int id;
        const char* message;
    };
    for (const Case& c : {Case{160, kNothingToEncrypt}, Case{161, kNothingToDecrypt}, Case{162, kNothingToEncrypt},
                          Case{163, kNothingToDecrypt}}) {
        SCOPED_TRACE(c.id);
        recorder->clear();
        hotKeys.clearLog();
        hotKeys.press(c.id);
        ASSERT_EQ(recorder->messages().size(), 1u);
        EXPECT_EQ(recorder->messages()[0].text, c.message);
        EXPECT_EQ(recorder->messages()[0].caption, programName());
        EXPECT_EQ(hotKeys.clipboard, "an earlier decrypted secret");
        for (const char* never : {"read-clipboard", "open-clipboard", "key-down 86"})
            EXPECT_EQ(std::count(hotKeys.log.begin(), hotKeys.log.end(), never), 0) << never;
        // A slow program gets time to answer the copy before nothing counts as nothing.
        EXPECT_EQ(std::count(hotKeys.log.begin(), hotKeys.log.end(), "wait 250"), 8);
        expectUnblockedAtTheEnd(hotKeys.log);
    }
}

TEST_F(QuickHotKeysTest, DecryptAndReplacePastesThePlainText) {
    useDefaults("enc", "dec");
    hotKeys.clipboard = encrypt("Grüße", "dec");
    hotKeys.press(161);
    EXPECT_EQ(hotKeys.clipboard, "Grüße");
    EXPECT_TRUE(hotKeys.clipboardSecret);
    const Log tail(hotKeys.log.end() - 5, hotKeys.log.end());
    EXPECT_EQ(tail, (Log{"key-down 17", "key-down 86", "key-up 17", "key-up 86", "unblock"}));
}

// With the modern format chosen, the encrypting keys leave its armored text (the selection exactly,
// zero characters included), through the same password dialog with passes and check disabled or
// the default password.
TEST_F(QuickHotKeysTest, EncryptKeysWriteTheModernFormatWhenItIsChosen) {
    {
        std::ofstream conf(appConfigPath(settings.dataFolder), std::ios::binary);
        conf << "format=modern\n";
    }
    const std::string selection("Hello\0world\r\n", 13);
    struct Case {
        const char* name;
        bool defaultPassword;
        int id;
    };
    for (const Case& c : {Case{"typed, replace", false, 160}, Case{"default, copy", true, 162}}) {
        SCOPED_TRACE(c.name);
        if (c.defaultPassword) useDefaults("default secret", "");
        const std::string password = c.defaultPassword ? "default secret" : "typed secret";
        bool passesEnabled = true, dialogOpened = false;
        if (!c.defaultPassword) {
            test::whenModalOpens<CWindowPasswordEncDec>([&](CWindowPasswordEncDec* dialog) {
                namespace ids = ui::password_entry;
                dialogOpened = true;
                passesEnabled = dialog->item(ids::kPassesBox)->isEnabled();
                ui::control<QLineEdit>(dialog, ids::kPasswordBox)->setText(QString::fromStdString(password));
                ui::control<QLineEdit>(dialog, ids::kConfirmBox)->setText(QString::fromStdString(password));
                ui::control<QAbstractButton>(dialog, ids::kOkButton)->click();
            });
        }
        hotKeys.clipboard = selection;
        hotKeys.clearLog();
        hotKeys.press(c.id);

        EXPECT_EQ(dialogOpened, !c.defaultPassword);
        if (dialogOpened) {
            EXPECT_FALSE(passesEnabled) << "passes do not apply to the modern format";
        }
        EXPECT_TRUE(recorder->messages().empty());
        EXPECT_EQ(hotKeys.clipboard.rfind(kModernArmorBegin, 0), 0u) << hotKeys.clipboard;
        EXPECT_FALSE(hotKeys.clipboardSecret);
        const ModernTextInput input = detectModernText(hotKeys.clipboard);
        ASSERT_EQ(input.kind, ModernTextKind::Modern);
        const ModernOpenResult opened = openModernContainer(input.container, password);
        ASSERT_EQ(opened.status, ModernStatus::Ok);
        EXPECT_EQ(opened.plain, selection);
        EXPECT_EQ(openModernContainer(input.container, "wrong").status, ModernStatus::WrongPassword);
        expectUnblockedAtTheEnd(hotKeys.log);
    }
}

struct FailureCase {
    const char* name;
    int id;
    std::function<void(platform::FakeHotKeyPlatform&)> arrange;
    const char* message;  // nullptr: silent
    bool plainBox;        // the desktop's plain box, captioned with the program's name
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

const FailureCase kFailures[] = {
    {"ClipboardUnavailable", 160, [](auto& p) { p.readStatus = ClipboardStatus::Unavailable; },
     "The clipboard is temporarily unavailable", true},
    {"ClipboardEmpty", 160, [](auto& p) { p.clipboardHasText = false; }, "Can't access the clipboard", true},
    {"TextUnreadableEncrypting", 162, [](auto& p) { p.readStatus = ClipboardStatus::Unreadable; },
     "No text selected. Nothing to encrypt", true},
    {"TextUnreadableDecrypting", 163, [](auto& p) { p.readStatus = ClipboardStatus::Unreadable; },
     "No text selected. Nothing to decrypt", true},
    {"CannotOpenForWriting", 160, [](auto& p) { p.openStatus = ClipboardStatus::Unavailable; },
     "The clipboard is temporarily unavailable", true},
    {"CannotEmpty", 160, [](auto& p) { p.openStatus = ClipboardStatus::CannotEmpty; },
     "The clipboard cannot be emptied", true},
    {"NoMemory", 160, [](auto& p) { p.writeStatus = ClipboardStatus::NoMemory; }, nullptr, false},
    // Read back, the clipboard does not hold the result: said, and nothing pasted over the selection.
    {"EncryptedResultNotTaken", 160, [](auto& p) { p.writeStatus = ClipboardStatus::NotTaken; },
     kEncryptedNotOnClipboard, true},
    {"EncryptedCopyNotTaken", 162, [](auto& p) { p.writeStatus = ClipboardStatus::NotTaken; },
     kEncryptedNotOnClipboard, true},
    {"DecryptedResultNotTaken", 161,
     [](auto& p) {
         p.clipboard = encrypt("plain", "dec");
         p.writeStatus = ClipboardStatus::NotTaken;
     },
     kDecryptedNotOnClipboard, true},
    {"WriteUnavailable", 163,
     [](auto& p) {
         p.clipboard = encrypt("plain", "dec");
         p.writeStatus = ClipboardStatus::Unavailable;
     },
     kDecryptedNotOnClipboard, true},
    {"NotEncrypted", 161, [](auto& p) { p.clipboard = "just some words"; }, kTextNotEncrypted, false},
    // A check value tells a wrong password (texts from other installations may carry one), and so
    // does the filler of what we write.
    {"WrongPassword", 161, [](auto& p) { p.clipboard = encrypt("x", "another password", true); }, kWrongPassword,
     false},
    {"WrongPasswordToldByTheFiller", 161, [](auto& p) { p.clipboard = encrypt("x", "another password"); },
     kWrongPassword, false},
    // The hot keys never spend a gibibyte on a key.
    {"ModernKeyFarBeyondOurs", 161, [](auto& p) { p.clipboard = armorModernContainer(demandingContainer()); },
     kDemandingRefusal, false},
    {"ZeroCharacter", 160, [](auto& p) { p.clipboard = std::string("a\0b", 3); }, kSelectionWithZeroCharacter, false},
    {"BlockingRefused", 160, [](auto& p) { p.blockRefused = true; }, nullptr, false},
};

class QuickHotKeyFailures : public QuickHotKeysTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(QuickHotKeyFailures, UnblockAndShowTheReasonOnce) {
    const FailureCase& c = GetParam();
    useDefaults("enc", "dec");
    c.arrange(hotKeys);
    const std::string clipboardBefore = hotKeys.clipboard;
    hotKeys.press(c.id);

    const bool blockRefused = hotKeys.blockRefused;
    if (!blockRefused) expectUnblockedAtTheEnd(hotKeys.log);
    EXPECT_FALSE(hotKeys.blocked);
    EXPECT_FALSE(recorder->blockedDuringMessage) << "messages come with the input unblocked";
    EXPECT_FALSE(waitBoxDuringMessage) << "no \"Your text is being ...\" beside the message";
    EXPECT_FALSE(waitBoxShown());
    const bool pasted = std::count(hotKeys.log.begin(), hotKeys.log.end(), "key-down 86") > 0;
    EXPECT_EQ(pasted, blockRefused) << "only a refused block lets the sequence finish";
    if (!blockRefused) {
        EXPECT_EQ(hotKeys.clipboard, clipboardBefore) << "nothing written";
    }
    if (c.message == nullptr) {
        EXPECT_TRUE(recorder->messages().empty());
    } else {
        ASSERT_EQ(recorder->messages().size(), 1u);
        const auto m = recorder->messages()[0];
        EXPECT_EQ(m.text, c.message);
        EXPECT_EQ(m.caption, c.plainBox ? programName() : "Warning");
        EXPECT_EQ(m.icon, c.plainBox ? 0 : 201);
        EXPECT_EQ(m.groupTitle, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, QuickHotKeyFailures, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuickHotKeysTest, HeadersNoWriterProducesAreNotEncryptedAndNothingIsWritten) {
    // The default password is the right one: only the header can stop these texts.
    useDefaults("pw", "pw");
    auto variants = test::hostileHeaderVariants(encrypt("secret words", "pw"), /*file=*/false);
    variants.push_back({"C source", test::cSourceWithStars()});
    for (int id : {161, 163}) {
        for (const auto& v : variants) {
            SCOPED_TRACE(v.name + " with hot key " + std::to_string(id));
            recorder->clear();
            hotKeys.clearLog();
            hotKeys.clipboard = v.bytes;
            hotKeys.press(id);
            EXPECT_EQ(recorder->texts(), std::vector<std::string>{kTextNotEncrypted});
            EXPECT_EQ(hotKeys.clipboard, v.bytes);
            EXPECT_EQ(std::count_if(hotKeys.log.begin(), hotKeys.log.end(),
                                    [](const std::string& step) { return step.rfind("write-clipboard", 0) == 0; }),
                      0);
            expectUnblockedAtTheEnd(hotKeys.log);
        }
    }
}

TEST_F(QuickHotKeysTest, WithoutDefaultPasswordTheDialogAsksWithInputUnblocked) {
    settings.useDefaultPassword = true;  // but no entry is marked
    bool blockedWhileOpen = true;
    answerPasswordDialog("typed", &blockedWhileOpen, &hotKeys);
    hotKeys.press(160);
    EXPECT_FALSE(blockedWhileOpen);
    EXPECT_EQ(decrypt(hotKeys.clipboard, "typed"), "Hello, world\nsecond line ");
    const auto read = std::find(hotKeys.log.begin(), hotKeys.log.end(), "read-clipboard");
    const Log afterRead(read, hotKeys.log.end());
    // Unblocked for the dialog, the focus given back after it, blocked again for the rest.
    EXPECT_EQ(Log(afterRead.begin(), afterRead.begin() + 7),
              (Log{"read-clipboard", "wait 10", "unblock", "remember-focus", "restore-focus", "block", "wait 111"}));
    expectUnblockedAtTheEnd(hotKeys.log);
}

// The wait box says that the text is being worked on: not while the password is asked, and again
// once the work goes on after "Ok".
TEST_F(QuickHotKeysTest, TheWaitBoxGivesWayToThePasswordDialogAndComesBack) {
    bool waitBoxWithDialog = true;
    test::whenModalOpens<CWindowPasswordEncDec>([&](CWindowPasswordEncDec* dialog) {
        waitBoxWithDialog = waitBoxShown();
        namespace ids = ui::password_entry;
        ui::control<QLineEdit>(dialog, ids::kPasswordBox)->setText("typed");
        ui::control<QLineEdit>(dialog, ids::kConfirmBox)->setText("typed");
        ui::control<QAbstractButton>(dialog, ids::kOkButton)->click();
    });
    hotKeys.press(160);
    EXPECT_TRUE(waitBoxAtRead);
    EXPECT_FALSE(waitBoxWithDialog);
    EXPECT_TRUE(waitBoxAtOpen) << "back for the rest of the work";
    EXPECT_FALSE(waitBoxAtWrite);
    EXPECT_EQ(decrypt(hotKeys.clipboard, "typed"), "Hello, world\nsecond line ");
}

TEST_F(QuickHotKeysTest, ALockedStoreGivesNoDefaultPassword) {
    useDefaults("enc", "dec");
    settings.storedPasswords.storeLocked = true;
    answerPasswordDialog("typed");
    hotKeys.press(160);
    EXPECT_EQ(decrypt(hotKeys.clipboard, "typed"), "Hello, world\nsecond line ");
    settings.storedPasswords.storeLocked = false;
}

TEST_F(QuickHotKeysTest, CancelledDialogEndsSilentlyAndWritesNothing) {
    test::whenModalOpens<CWindowPasswordEncDec>([](CWindowPasswordEncDec* dialog) { dialog->reject(); });
    hotKeys.clipboard = encrypt("x", "p");
    const std::string before = hotKeys.clipboard;
    hotKeys.press(161);
    EXPECT_EQ(hotKeys.clipboard, before);
    EXPECT_TRUE(recorder->messages().empty());
    EXPECT_EQ(std::count(hotKeys.log.begin(), hotKeys.log.end(), "open-clipboard"), 0);
    EXPECT_FALSE(hotKeys.blocked);
}

TEST_F(QuickHotKeysTest, DecryptionDialogAsksTheConfirmationOnlyWithoutCheckValue) {
    settings.confirmOnDecrypt = true;
    for (bool withCheckValue : {false, true}) {
        hotKeys.clipboard = encrypt("words", "pw", withCheckValue);
        bool confirmationShown = withCheckValue;
        test::whenModalOpens<CWindowPasswordEncDec>([&](CWindowPasswordEncDec* dialog) {
            confirmationShown = dialog->item(ui::password_entry::kConfirmBox)->isVisible();
            dialog->reject();
        });
        hotKeys.press(163);
        EXPECT_EQ(confirmationShown, !withCheckValue);
    }
}

TEST_F(QuickHotKeysTest, AHotKeyDuringThePasswordDialogRunsInsideItAndEndsSilently) {
    hotKeys.clipboard = "outer text";
    test::whenModalOpens<CWindowPasswordEncDec>([this](CWindowPasswordEncDec* dialog) {
        const std::size_t before = hotKeys.log.size();
        hotKeys.press(162);  // nested: its own dialog cannot open, so it ends silently
        const Log nested(hotKeys.log.begin() + static_cast<long>(before), hotKeys.log.end());
        EXPECT_EQ(std::count(nested.begin(), nested.end(), "write-clipboard"), 0);
        EXPECT_EQ(nested.back(), "restore-focus");
        EXPECT_EQ(nested[nested.size() - 3], "unblock");
        EXPECT_TRUE(dialog->isVisible()) << "the outer dialog stays";
        namespace ids = ui::password_entry;
        ui::control<QLineEdit>(dialog, ids::kPasswordBox)->setText("outer");
        ui::control<QLineEdit>(dialog, ids::kConfirmBox)->setText("outer");
        ui::control<QAbstractButton>(dialog, ids::kOkButton)->click();
    });
    hotKeys.press(160);
    EXPECT_EQ(decrypt(hotKeys.clipboard, "outer"), "outer text");
    EXPECT_FALSE(hotKeys.blocked);
}

TEST_F(QuickHotKeysTest, AHotKeyDuringTheStepsRunsAfterTheSequence) {
    useDefaults("enc", "dec");
    bool pressedOnce = false;
    hotKeys.onStep = [&](const std::string& step) {
        if (step == "wait 250" && !pressedOnce) {
            pressedOnce = true;
            hotKeys.press(162);
        }
    };
    hotKeys.press(160);
    const auto firstEnd = std::find(hotKeys.log.begin(), hotKeys.log.end(), "unblock");
    EXPECT_EQ(firstEnd + 1, hotKeys.log.end()) << "nothing of the second one ran inside the first";
    ASSERT_TRUE(test::waitUntil([&] { return std::count(hotKeys.log.begin(), hotKeys.log.end(), "unblock") == 2; }));
}

// A key pressed while a message of the hot keys is open brings that message forward: it neither
// runs a sequence nor stacks a second message (nor a second first-use notice).
TEST_F(QuickHotKeysTest, AKeyPressedWhileAMessageIsOpenStacksNothing) {
    useDefaults("enc", "dec");
    struct Case {
        const char* name;
        bool keysReachFocus;
        const char* message;
    };
    for (const Case& c : {Case{"nothing selected", true, kNothingToEncrypt},
                          Case{"first-use notice", false, kClipboardHotKeysNotice}}) {
        SCOPED_TRACE(c.name);
        hotKeys.keysReachFocus = c.keysReachFocus;
        hotKeys.copyTakes = false;
        recorder->clear();
        hotKeys.clearLog();
        int nestedPresses = 0;
        recorder->onMessage = [&] {
            if (nestedPresses++ > 0) return;
            for (int id : {160, 161, 162, 163}) hotKeys.press(id);
        };
        hotKeys.press(160);
        recorder->onMessage = {};
        const std::vector<std::string> texts = recorder->texts();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.front(), c.message);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string(c.message)), 1);
        // Nothing waits to run afterwards either.
        const std::size_t steps = hotKeys.log.size();
        test::waitUntil([] { return false; }, 100);
        EXPECT_EQ(hotKeys.log.size(), steps);
    }
}

// A desktop's shortcut runs `--hot-key NAME`: the same sequence, but the program does not know
// which keys the user holds, so every modifier goes up before the copy.
TEST_F(QuickHotKeysTest, ACommandReleasesEveryModifierAndRunsLikeItsKey) {
    useDefaults("same", "same");
    settings.hotKeyEncryptCopy = kCtrlAltX;
    ASSERT_TRUE(window->runHotKeyCommand("encrypt-and-copy"));
    ASSERT_TRUE(test::waitUntil([&] { return !hotKeys.log.empty() && hotKeys.log.back() == "unblock"; }));
    EXPECT_EQ(Log(hotKeys.log.begin(), hotKeys.log.begin() + 9),
              (Log{"wait 50", "key-up 18", "key-up 17", "key-up 16", "block", "key-down 17", "key-down 67",
                   "key-up 17", "key-up 67"}));
    EXPECT_EQ(std::count(hotKeys.log.begin(), hotKeys.log.end(), "key-up 88"), 0) << "not the settings' key";
    EXPECT_EQ(decrypt(hotKeys.clipboard, "same"), "Hello, world\nsecond line ");

    // Where synthesised keys may not reach the focused program (a Wayland desktop), a command
    // works on the clipboard alone.
    window->quickHotKeys()->setCommandKeysReachFocus(false);
    hotKeys.copyElsewhere(hotKeys.clipboard);
    hotKeys.clearLog();
    ASSERT_TRUE(window->runHotKeyCommand("decrypt-and-replace"));
    ASSERT_TRUE(test::waitUntil([&] { return hotKeys.clipboard == "Hello, world\nsecond line "; }));
    for (const std::string& step : hotKeys.log) EXPECT_EQ(step.rfind("key-", 0), std::string::npos) << step;

    for (const char* name : {"", "encrypt", "Encrypt-and-copy", "160", "encrypt-and-copy "})
        EXPECT_FALSE(window->runHotKeyCommand(name)) << name;
}

TEST_F(QuickHotKeysTest, OtherIdsAreIgnored) {
    hotKeys.press(164);
    hotKeys.press(159);
    EXPECT_TRUE(hotKeys.log.empty());
}

TEST_F(QuickHotKeysTest, RegistrationTranslatesModifiersAndSkipsClearedKeys) {
    settings.hotKeyEncryptReplace = kCtrlAltX;
    settings.hotKeyDecryptReplace = kCtrlRight;
    settings.hotKeyEncryptCopy = 0;  // cleared on the Settings page
    settings.hotKeyDecryptCopy = (0x70u << 16) | 1;  // Shift+F1
    hotKeys.refused.insert({platform::kModShift, 0x70});  // another program holds it
    window->UnregisterQuickHotKeys();
    window->RegisterQuickHotKeys();
    using R = platform::FakeHotKeyPlatform::Registration;
    EXPECT_EQ(hotKeys.registered.size(), 2u);
    EXPECT_EQ(hotKeys.registered[160], (R{platform::kModControl | platform::kModAlt, 'X'}));
    EXPECT_EQ(hotKeys.registered[161], (R{platform::kModControl, 0x27})) << "the extended flag is no modifier";
    EXPECT_TRUE(recorder->messages().empty()) << "a refused key is silent";
}

}  // namespace
}  // namespace svk
