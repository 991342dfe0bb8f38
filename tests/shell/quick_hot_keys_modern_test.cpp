// The decryption hot keys with a selection in the modern format, against the fake platform: told
// by its armor, the password asked once, the key derived behind the sequence's one wait box, the
// failures reported with the input unblocked and nothing written.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>

#include "cipher/encrypted_text.h"
#include "cipher/modern_armor.h"
#include "cipher/modern_container.h"
#include "cipher/modern_messages.h"
#include "dialogs/password_entry_dialog.h"
#include "dialogs/wait_box.h"
#include "resources/templates/password_entry_template.h"
#include "shell/quick_hot_keys.h"
#include "tests/shell/shell_fakes.h"
#include "ui/dialog_builder.h"

namespace svk {
namespace {

// Counts only visible CWaitBox windows; a box that still exists but is hidden does not count.
int waitBoxesShown() {
    int shown = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<ui::CWaitBox*>(w) != nullptr && w->isVisible()) ++shown;
    return shown;
}

// A container whose key derivation takes a moment, in chunks of 4096 bytes.
std::string modernContainer(const std::string& plain, const std::string& password) {
    // The salt and the nonce prefix are filled with fixed bytes, so each call builds the same
    // header.
    ModernHeader header;
    header.parameters = {12, 2, 32 * 1024, 1};
    header.salt.fill(7);
    header.noncePrefix.fill(9);
    const ModernSealResult sealed = sealModernContainer(plain, password, header);
    // EXPECT instead of ASSERT, since gtest's ASSERT macros can only be used in functions
    // returning void.
    EXPECT_EQ(sealed.status, ModernStatus::Ok);
    return sealed.container;
}

std::string modernText(const std::string& plain, const std::string& password) {
    return armorModernContainer(modernContainer(plain, password));
}

class QuickHotKeysModernTest : public ::testing::Test, public test::ShellFixture {
protected:
    void SetUp() override {
        startWindow();
        // The recorder wraps the fixture's hot-key seam and records each message together with
        // whether input was blocked while it showed.
        recorder = std::make_unique<test::BlockAwareSeam>(hotKeys);
        settings.confirmOnDecrypt = true;  // would ask twice for a text that cannot tell a wrong password
    }
    // The entry supplies "enc" for encryption and the given password for decryption; with
    // useDefaultPassword set, the sequence uses it and opens no password dialog.
    void useDefaultDecryptionPassword(const std::string& password) {
        settings.useDefaultPassword = true;
        settings.storedPasswords.append({"mine", "enc", password, "", "1", "1"});
    }
    // The most wait boxes seen at once while `act` runs, counted from the event loop.
    int mostWaitBoxesDuring(const std::function<void()>& act) {
        // A zero-interval timer fires on every pass of any event loop that act() runs, including
        // those of modal dialogs and waits, so short-lived boxes are still sampled.
        int most = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] { most = std::max(most, waitBoxesShown()); });
        timer.start(0);
        act();
        return most;
    }
    bool logHas(const std::string& step) const {
        return std::find(hotKeys.log.begin(), hotKeys.log.end(), step) != hotKeys.log.end();
    }

    std::unique_ptr<test::BlockAwareSeam> recorder;
};

TEST_F(QuickHotKeysModernTest, AModernSelectionIsReplacedByItsPlainTextBehindOneWaitBox) {
    useDefaultDecryptionPassword("dec");
    // Re-wrapped by a mail program, with text around it.
    std::string armor = modernText("Grüße ✓\nzweite Zeile", "dec");
    // The search resumes at at + 2 to skip the "\r\n" just written: in "a\nb", at = 1 becomes
    // "a\r\nb", and the next search starts at index 3.
    for (std::size_t at = armor.find('\n'); at != std::string::npos; at = armor.find('\n', at + 2))
        armor.replace(at, 1, "\r\n");
    // Text before the armor and a signature after it show that the armor is found inside a larger
    // selection.
    hotKeys.clipboard = "Here it is:\r\n" + armor + "-- \r\nsignature";
    hotKeys.clearLog();

    // 161 is Decrypt and Replace, so the whole selection, surrounding text included, is replaced
    // by the plain text.
    const int most = mostWaitBoxesDuring([&] { hotKeys.press(161); });
    EXPECT_EQ(most, 1) << "the sequence's own box only, shown while the key was derived";
    EXPECT_EQ(hotKeys.clipboard, "Grüße ✓\nzweite Zeile");
    // The decrypted text is marked as a secret on the clipboard.
    EXPECT_TRUE(hotKeys.clipboardSecret);
    EXPECT_TRUE(recorder->messages().empty());
    EXPECT_EQ(hotKeys.log.back(), "unblock");
    EXPECT_EQ(waitBoxesShown(), 0);
}

TEST_F(QuickHotKeysModernTest, AWrongPasswordIsAskedOnceAndWritesNothing) {
    const std::string armor = modernText("words", "right");
    hotKeys.clipboard = armor;
    // Starting true makes the check fail if the dialog never opens.
    bool confirmationShown = true;
    int dialogs = 0;
    test::whenModalOpens<CWindowPasswordEncDec>([&](CWindowPasswordEncDec* dialog) {
        ++dialogs;
        namespace ids = ui::password_entry;
        // SetUp turns on confirmOnDecrypt, yet the confirmation box must stay hidden, because the
        // modern format detects a wrong password by itself.
        confirmationShown = dialog->item(ids::kConfirmBox)->isVisible();
        ui::control<QLineEdit>(dialog, ids::kPasswordBox)->setText("wrong");
        ui::control<QAbstractButton>(dialog, ids::kOkButton)->click();
    });
    hotKeys.clearLog();
    hotKeys.press(163);
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(confirmationShown);
    // Exactly one message, kWrongPassword, and no second dialog asking again.
    EXPECT_EQ(recorder->texts(), std::vector<std::string>{kWrongPassword});
    EXPECT_FALSE(recorder->blockedDuringMessage);
    EXPECT_EQ(hotKeys.clipboard, armor) << "nothing written";
    // "open-clipboard" never appears, so the clipboard was not opened for writing.
    EXPECT_FALSE(logHas("open-clipboard"));
    EXPECT_EQ(hotKeys.log.back(), "unblock");
}

TEST_F(QuickHotKeysModernTest, DamagedSelectionsAreReportedAndCompatibleOnesStillDecrypt) {
    useDefaultDecryptionPassword("dec");
    // 5000 bytes exceed one 4096-byte chunk, so the container holds two chunks.
    std::string container = modernContainer(std::string(5000, 'x'), "dec");  // two chunks
    const std::string armor = armorModernContainer(container);
    // A bit is flipped near the end, so the first chunk still opens and only a later one fails.
    container[container.size() - 20] ^= 0x01;
    const std::string laterChunkChanged = armorModernContainer(container);
    CCipher cipher;
    struct Case {
        const char* name;
        std::string selection;
        std::string message;  // empty: decrypted
        std::string plain;
    };
    const Case cases[] = {
        {"without its END line", armor.substr(0, armor.find(kModernArmorEnd)), kTextChangedOrCut, ""},
        {"a later chunk changed", laterChunkChanged, kTextChangedOrCut, ""},
        {"compatible", EncryptTextMessage(cipher, "old format", "dec", 1), "", "old format"},
    };
    // The recorder and the log are cleared for each case, so messages and steps count per case
    // only.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder->clear();
        hotKeys.clipboard = c.selection;
        hotKeys.clearLog();
        hotKeys.press(163);
        // An empty message marks a case that must decrypt without any message.
        if (c.message.empty()) {
            EXPECT_TRUE(recorder->messages().empty());
            EXPECT_EQ(hotKeys.clipboard, c.plain);
        } else {
            ASSERT_EQ(recorder->texts(), std::vector<std::string>{c.message});
            EXPECT_EQ(recorder->messages()[0].caption, "Error");
            // On failure the selection stays on the clipboard, untouched.
            EXPECT_EQ(hotKeys.clipboard, c.selection);
            EXPECT_FALSE(logHas("open-clipboard"));
        }
        // Every case, failing or not, shows its message with input unblocked and ends with
        // "unblock".
        EXPECT_FALSE(recorder->blockedDuringMessage);
        EXPECT_EQ(hotKeys.log.back(), "unblock");
    }
}

}  // namespace
}  // namespace svk
