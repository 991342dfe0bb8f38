// The Settings page: loading without becoming dirty, the checks of "Apply" and what it stores,
// placeholders that never become passwords, the invisible-mode messages, hot keys registered
// again, the autostart entry, "Reset", encryption of the stored passwords switched on and off, and
// the format of new encryptions in the configuration file.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include "cipher/sha256.h"
#include "pages/hot_key_session_note.h"
#include "pages/settings_page.h"
#include "platform/core/autostart_entry.h"
#include "platform/fake_hot_key_platform.h"
#include "platform/qt/system_clipboard.h"
#include "resources/templates/settings_page_template.h"
#include "store/app_config.h"
#include "store/app_settings.h"
#include "store/clipboard_lifetime.h"
#include "store/encryption_format.h"
#include "store/modern_forms.h"
#include "store/settings_file.h"
#include "tests/support/recording_seam.h"
#include "tests/support/test_paths.h"
#include "ui/dialog_builder.h"
#include "ui/hot_key_edit.h"

namespace svk {
namespace {

namespace ids = ui::settings_page;

// Fixture shared by every test here: a temporary data folder, a seam the tests read the page's
// message boxes from, a fake hot key platform and a shown host panel. The page itself is built
// only by open(), so a test first sets settings, programPath, sessionKind or unlockAnswer and then
// calls open().
class SettingsPageTest : public ::testing::Test {
public:
    void SetUp() override {
        // The data folder is given with a trailing slash, as every later setDataFolder call here
        // also does.
        settings.setDataFolder(data.path() + "/");
        panel.resize(700, 600);
        // The panel is shown so that isVisible() on the page's controls can be true, since Qt
        // counts a widget as visible only when its ancestors are too.
        panel.show();
    }

    // The page as the main window makes it, once the settings are loaded.
    CWindowProxySettings& open() {
        // The panel is the Qt parent of the page, so tests that open a second page delete the
        // previous one first to leave a single page under the panel.
        page = new CWindowProxySettings(&panel);
        SettingsPageServices services;
        services.hotKeys = &hotKeys;
        // Each click on Unlock reaches this callback. It counts the request and tries the store
        // with whatever unlockAnswer the test set beforehand.
        services.unlockStore = [this] {
            ++unlockRequests;
            return settings.storedPasswords.unlockStore(unlockAnswer);
        };
        services.executablePath = QString::fromStdString(programPath);
        services.autostartEntryPath = autostartPath();
        services.sessionKind = sessionKind;
        // initialise reads the settings as they stand now, which is why tests change settings
        // before calling open() and not after.
        page->initialise(settings, services);
        page->show();
        return *page;
    }

    // The autostart entry lives inside the temporary data folder, so creating and removing it
    // touches nothing outside the test.
    std::string autostartPath() const { return data.file("autostart/Silvervaultkeeperstudio.desktop"); }
    // Tests use this to tell whether an Apply saved the settings file or was refused before
    // saving.
    bool settingsFileWritten() const { return std::filesystem::exists(settings.settingsPath()); }

    QLineEdit* box(int id) { return ui::control<QLineEdit>(page, id); }
    void click(int id) { ui::control<QAbstractButton>(page, id)->click(); }
    // As the user types: the box is emptied and the text typed into it.
    void type(int id, const QString& text) {
        // The box is cleared first so that the typed text replaces the old contents instead of
        // being appended to them. QTest::keyClicks then sends real key events, so the page reacts
        // as it would to typing.
        box(id)->clear();
        QTest::keyClicks(box(id), text);
    }
    // item(id) yields the plain widget, so this also works for labels, groups and notes, not only
    // input controls.
    bool enabled(int id) { return page->item(id)->isEnabled(); }
    void apply() { click(ids::kApplyButton); }

    test::TempDir data;
    test::RecordingSeam seam;
    AppSettings settings;
    platform::FakeHotKeyPlatform hotKeys;
    QWidget panel;
    CWindowProxySettings* page = nullptr;
    // This default path has no characters that need quoting. The autostart test replaces it with
    // one that does.
    std::string programPath = "/opt/Silvervaultkeeperstudio/silvervaultkeeperstudio";
    std::string unlockAnswer;
    int unlockRequests = 0;
    // X11 is the session kind unless a test sets another one before open().
    platform::SessionKind sessionKind = platform::SessionKind::X11;
};

TEST_F(SettingsPageTest, LoadsTheSettingsWithoutBecomingDirty) {
    settings.startWithWindows = true;
    settings.useDefaultPassword = true;
    settings.protectWithPassword = true;
    settings.setProtectPassword("start-up secret");
    settings.confirmOnDecrypt = false;
    settings.defaultPasses = 4;
    settings.hotKeyDecryptCopy = (0x58u << 16) | 6;  // Ctrl+Alt+X
    open();

    // Loading fills every control from the settings, yet nothing may count as a change, so Apply
    // and Reset stay disabled.
    EXPECT_FALSE(page->isDirty()) << "leaving the page asks nothing";
    EXPECT_FALSE(enabled(ids::kApplyButton));
    EXPECT_FALSE(enabled(ids::kResetButton));
    EXPECT_TRUE(ui::readChecked(page, ids::kStartWithSystemCheck));
    EXPECT_TRUE(ui::readChecked(page, ids::kDefaultPasswordCheck));
    EXPECT_TRUE(ui::readChecked(page, ids::kProtectCheck));
    EXPECT_FALSE(ui::readChecked(page, ids::kConfirmOnDecryptCheck));
    EXPECT_EQ(box(ids::kPassesBox)->text(), "4");
    // 8 characters of the digest stand in the boxes, masked.
    const QString placeholder = QString::fromStdString(settings.protectPasswordDigest.substr(0, 8));
    EXPECT_EQ(box(ids::kProtectPasswordBox)->text(), placeholder);
    EXPECT_EQ(box(ids::kProtectConfirmBox)->text(), placeholder);
    EXPECT_EQ(box(ids::kProtectPasswordBox)->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(enabled(ids::kProtectPasswordBox));
    EXPECT_EQ(ui::control<ui::CHotKeyEdit>(page, ids::kHotKeyDecryptCopy)->text(), "Ctrl + Alt + X");
    // This hot key was not set by the test, so the text comes from AppSettings' own default.
    EXPECT_EQ(ui::control<ui::CHotKeyEdit>(page, ids::kHotKeyEncryptReplace)->text(), "Ctrl + 1");
    // The password check is shown off, disabled, with its note.
    EXPECT_FALSE(ui::readChecked(page, ids::kPasswordCheckCheck));
    EXPECT_FALSE(enabled(ids::kPasswordCheckCheck));
    EXPECT_TRUE(page->item(ids::kPasswordCheckNote)->isVisible());
    // The start entry follows the setting from the first load on.
    EXPECT_TRUE(std::filesystem::exists(autostartPath()));
    // The entry is written, but the settings file is not.
    EXPECT_FALSE(settingsFileWritten());
}

// One row of the refused-Apply table: a name for the test, the edit that makes the page invalid,
// the warning expected, and the id of the control that must get focus.
struct ApplyCheck {
    const char* name;
    std::function<void(SettingsPageTest&)> edit;
    const char* message;
    int focusId;
};

// gtest prints a parameter with this function, so a failure names the row instead of dumping its
// bytes.
void PrintTo(const ApplyCheck& c, std::ostream* os) { *os << c.name; }

class ApplyChecks : public SettingsPageTest, public ::testing::WithParamInterface<ApplyCheck> {};

const ApplyCheck kApplyChecks[] = {
    {"ProtectionWithEmptyBoxes", [](SettingsPageTest& t) { t.click(ids::kProtectCheck); },
     "Protected password is empty. Please try again.", ids::kProtectPasswordBox},
    {"ProtectionWithDifferentTexts",
     [](SettingsPageTest& t) {
         t.click(ids::kProtectCheck);
         t.type(ids::kProtectPasswordBox, "one");
         t.type(ids::kProtectConfirmBox, "One");
     },
     "The confirmation protected password is wrong. Please try again.", ids::kProtectConfirmBox},
    {"ProtectionBeforeStoreChecks",
     [](SettingsPageTest& t) {
         // With both checks on and both password boxes empty, the start-up password's message
         // comes first, so protection is checked before the store.
         t.click(ids::kProtectCheck);
         t.click(ids::kEncryptStoreCheck);
     },
     "Protected password is empty. Please try again.", ids::kProtectPasswordBox},
    {"StoreEncryptionWithoutPassword", [](SettingsPageTest& t) { t.click(ids::kEncryptStoreCheck); },
     kStorePasswordEmpty, ids::kStorePasswordBox},
    {"StoreEncryptionWithBlanks",
     [](SettingsPageTest& t) {
         t.click(ids::kEncryptStoreCheck);
         // Blanks only are refused with a message of their own, different from the one for an
         // empty box.
         t.type(ids::kStorePasswordBox, "   ");
         t.type(ids::kStoreConfirmBox, "   ");
     },
     kStorePasswordBlanks, ids::kStorePasswordBox},
    {"StoreEncryptionWithDifferentConfirmation",
     [](SettingsPageTest& t) {
         t.click(ids::kEncryptStoreCheck);
         t.type(ids::kStorePasswordBox, "vault");
         // The trailing space makes the confirmation differ: the two texts are compared exactly as
         // typed.
         t.type(ids::kStoreConfirmBox, "vault ");
     },
     kStoreConfirmationWrong, ids::kStoreConfirmBox},
};

TEST_P(ApplyChecks, RefuseWithTheirMessageAndChangeNothing) {
    const ApplyCheck& c = GetParam();
    open();
    click(ids::kStartWithSystemCheck);  // an unrelated change that must not be stored either
    c.edit(*this);
    apply();
    // Exactly one message, so checking stops at the first failure and does not pile up warnings.
    ASSERT_EQ(seam.messages().size(), 1u);
    EXPECT_EQ(seam.messages()[0].text, c.message);
    EXPECT_EQ(seam.messages()[0].caption, "Warning");
    EXPECT_EQ(seam.messages()[0].icon, 201);
    // Focus goes to the box the message is about. In the "different texts" row that is the
    // confirmation box, not the first one.
    EXPECT_EQ(page->focusWidget(), page->item(c.focusId));
    EXPECT_TRUE(page->isDirty());
    EXPECT_TRUE(enabled(ids::kApplyButton));
    // A refused Apply takes none of the changes, including the unrelated autostart one. The
    // settings, the settings file and the autostart entry all stay as before.
    EXPECT_FALSE(settings.startWithWindows);
    EXPECT_FALSE(settings.protectWithPassword);
    EXPECT_FALSE(settings.encryptStoredPasswords);
    EXPECT_FALSE(settingsFileWritten());
    EXPECT_FALSE(std::filesystem::exists(autostartPath()));
}

// gtest test names may hold only letters, digits and underscores, which is why the row names are
// written in one word.
INSTANTIATE_TEST_SUITE_P(Table, ApplyChecks, ::testing::ValuesIn(kApplyChecks),
                         [](const auto& info) { return std::string(info.param.name); });

// A screen reader tells the four password boxes apart by their names.
TEST_F(SettingsPageTest, PasswordBoxesHaveNamesOfTheirOwn) {
    open();
    const std::pair<int, const char*> boxes[] = {
        {ids::kProtectPasswordBox, "Start-up password"},
        {ids::kProtectConfirmBox, "Re-enter start-up password"},
        {ids::kStorePasswordBox, "Password of the stored passwords"},
        {ids::kStoreConfirmBox, "Confirm the password of the stored passwords"},
    };
    // Streaming the id marks which box failed.
    for (const auto& [id, name] : boxes) EXPECT_EQ(box(id)->accessibleName().toStdString(), name) << id;
}

TEST_F(SettingsPageTest, PlaceholdersNeverBecomePasswords) {
    open();
    click(ids::kProtectCheck);
    type(ids::kProtectPasswordBox, "open sesame");
    type(ids::kProtectConfirmBox, "open sesame");
    apply();
    // A valid pair of passwords raises no message at all.
    EXPECT_TRUE(seam.messages().empty());
    EXPECT_TRUE(settings.protectWithPassword);
    // The stored form is the SHA-256 hex digest of the typed text.
    EXPECT_EQ(settings.protectPasswordDigest, Sha256Hex("open sesame"));
    const QString placeholder = QString::fromStdString(settings.protectPasswordDigest.substr(0, 8));
    EXPECT_EQ(box(ids::kProtectPasswordBox)->text(), placeholder);
    EXPECT_EQ(box(ids::kProtectConfirmBox)->text(), placeholder);
    EXPECT_FALSE(page->isDirty());
    EXPECT_TRUE(settingsFileWritten());

    // An unrelated change later keeps the start-up password.
    click(ids::kDefaultPasswordCheck);
    apply();
    EXPECT_EQ(settings.protectPasswordDigest, Sha256Hex("open sesame"));
    EXPECT_TRUE(settings.useDefaultPassword);

    // Switched off: digest and boxes empty.
    click(ids::kProtectCheck);
    // Unchecking protection disables the boxes at once, before any Apply.
    EXPECT_FALSE(enabled(ids::kProtectPasswordBox));
    apply();
    EXPECT_FALSE(settings.protectWithPassword);
    EXPECT_TRUE(settings.protectPasswordDigest.empty());
    EXPECT_EQ(box(ids::kProtectPasswordBox)->text(), "");
    EXPECT_EQ(box(ids::kProtectConfirmBox)->text(), "");
}

TEST_F(SettingsPageTest, InvisibleModeMessagesComeOncePerChange) {
    open();
    click(ids::kInvisibleModeCheck);
    apply();
    // seam.texts() lists every message so far, so its size shows how many were raised.
    ASSERT_EQ(seam.texts(), std::vector<std::string>{"You should restart the program to apply invisible mode"});
    EXPECT_TRUE(settings.invisibleMode);
    click(ids::kStartWithSystemCheck);
    apply();
    // Only a change of the invisible-mode setting raises a restart message; another Apply raises
    // none.
    EXPECT_EQ(seam.texts().size(), 1u) << "no change of the mode, no message";
    click(ids::kInvisibleModeCheck);
    apply();
    // Turning the mode off uses its own text, different from the one for turning it on.
    EXPECT_EQ(seam.texts().back(), "You should restart the program to turn off invisible mode");
    EXPECT_FALSE(settings.invisibleMode);
}

TEST_F(SettingsPageTest, HotKeysAreRegisteredAgainAndStoredAsShown) {
    open();
    auto* encryptReplace = ui::control<ui::CHotKeyEdit>(page, ids::kHotKeyEncryptReplace);
    auto* decryptReplace = ui::control<ui::CHotKeyEdit>(page, ids::kHotKeyDecryptReplace);
    auto* encryptCopy = ui::control<ui::CHotKeyEdit>(page, ids::kHotKeyEncryptCopy);
    auto* decryptCopy = ui::control<ui::CHotKeyEdit>(page, ids::kHotKeyDecryptCopy);
    QTest::keyClick(encryptReplace, Qt::Key_X, Qt::ControlModifier | Qt::AltModifier);
    // A captured key marks the page dirty right away, without Apply.
    EXPECT_TRUE(page->isDirty());
    QTest::keyClick(decryptReplace, Qt::Key_Right, Qt::ControlModifier);
    // Delete empties the field, so this hot key is cleared.
    QTest::keyClick(encryptCopy, Qt::Key_Delete);  // cleared
    // Shift with keypad 7 is kept with its keypad name. It is stored as (0x67 << 16) | 1 and
    // registered as "register 163 4 103", since 103 is 0x67.
    QTest::keyClick(decryptCopy, Qt::Key_7, Qt::ShiftModifier | Qt::KeypadModifier);
    EXPECT_EQ(decryptCopy->text(), "Shift + Num 7");
    // The log is emptied so that it holds only what Apply itself does.
    hotKeys.clearLog();
    apply();

    using R = platform::FakeHotKeyPlatform::Registration;
    // Each of the four hot keys is unregistered in turn, and registered again only if it has a
    // key. The cleared one (162) gets only an unregister. In the register entries the last number
    // is the key code, taken from the upper 16 bits of the stored value: for example, 88 is the
    // 0x58 of Ctrl+Alt+X.
    EXPECT_EQ(hotKeys.log, (std::vector<std::string>{"unregister 160", "register 160 3 88", "unregister 161",
                                                     "register 161 2 39", "unregister 162", "unregister 163",
                                                     "register 163 4 103"}));
    EXPECT_EQ(hotKeys.registered[161], (R{platform::kModControl, 0x27})) << "the extended flag is no modifier";
    EXPECT_EQ(settings.hotKeyEncryptReplace, (0x58u << 16) | 6);
    // Stored and registered values keep different flag numbers. The setting keeps the control's
    // flags (10 here), while the registration for the same key carries modifier 2.
    EXPECT_EQ(settings.hotKeyDecryptReplace, (0x27u << 16) | 10) << "stored with the control's flags";
    EXPECT_EQ(settings.hotKeyEncryptCopy, 0u);
    EXPECT_EQ(settings.hotKeyDecryptCopy, (0x67u << 16) | 1);
    EXPECT_EQ(encryptCopy->text(), "None");
}

TEST_F(SettingsPageTest, AKeyWithoutCodeIsNotKept) {
    open();
    auto* edit = ui::control<ui::CHotKeyEdit>(page, ids::kHotKeyEncryptReplace);
    // A key that has no code the control can keep, such as this media key, is dropped. The field
    // stays at "None" even with Ctrl held.
    QTest::keyClick(edit, Qt::Key_MediaPlay, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), "None");
    // A shifted character shows as its key with Shift.
    QTest::keyClick(edit, Qt::Key_Exclam, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(edit->text(), "Ctrl + Shift + 1");
}

TEST_F(SettingsPageTest, PassesOutsideTheRangeAreClampedOnApply) {
    open();
    // Passes are clamped to 1..10 on Apply. "0" and an empty box both become 1, "15" becomes 10,
    // and "6" is kept as typed.
    const std::pair<const char*, int> cases[] = {{"0", 1}, {"", 1}, {"15", 10}, {"6", 6}};
    for (const auto& [typed, stored] : cases) {
        type(ids::kPassesBox, typed);
        EXPECT_TRUE(page->isDirty()) << typed;
        apply();
        EXPECT_EQ(settings.defaultPasses, static_cast<std::uint32_t>(stored)) << typed;
        // The box is rewritten with the clamped value, so the page then shows what was stored.
        EXPECT_EQ(box(ids::kPassesBox)->text(), QString::number(stored));
    }
}

TEST_F(SettingsPageTest, ResetBringsBackTheSettings) {
    // The loaded value is true here, so clicking the check below really changes it, and Reset must
    // bring it back.
    settings.confirmOnDecrypt = true;
    open();
    click(ids::kConfirmOnDecryptCheck);
    click(ids::kProtectCheck);
    type(ids::kProtectPasswordBox, "typed");
    type(ids::kPassesBox, "9");
    // ASSERT stops the test early, because clicking a disabled Reset would prove nothing.
    ASSERT_TRUE(enabled(ids::kResetButton));
    click(ids::kResetButton);
    EXPECT_FALSE(page->isDirty());
    EXPECT_FALSE(enabled(ids::kApplyButton));
    EXPECT_FALSE(enabled(ids::kResetButton));
    EXPECT_TRUE(ui::readChecked(page, ids::kConfirmOnDecryptCheck));
    EXPECT_FALSE(ui::readChecked(page, ids::kProtectCheck));
    // Reset goes back to the loaded settings: protection is off, so the password box is disabled
    // and the typed text is gone.
    EXPECT_FALSE(enabled(ids::kProtectPasswordBox));
    EXPECT_EQ(box(ids::kProtectPasswordBox)->text(), "");
    // "1" is the AppSettings default for passes, because this test never set a value.
    EXPECT_EQ(box(ids::kPassesBox)->text(), "1");
    EXPECT_FALSE(settingsFileWritten());
}

// A path with what the Exec line must quote, and the validator of the desktop's own tools.
TEST_F(SettingsPageTest, AutostartEntryIsWrittenQuotedAndRemoved) {
    // The path holds a space, double quotes, a $, backticks, a % and a backslash, each of which
    // the Exec line must escape.
    programPath = "/home/me/My Apps/\"odd\" $HOME `x` 100% \\ folder/silvervaultkeeperstudio";
    open();
    // The setting is off at load, so opening the page writes no entry.
    EXPECT_FALSE(std::filesystem::exists(autostartPath()));
    click(ids::kStartWithSystemCheck);
    apply();
    ASSERT_TRUE(std::filesystem::exists(autostartPath()));
    const std::string text = test::readFileBytes(autostartPath());
    EXPECT_NE(text.find("Exec=\"/home/me/My Apps/\\\\\"odd\\\\\" \\\\$HOME \\\\`x\\\\` 100%% \\\\\\\\ "
                        "folder/silvervaultkeeperstudio\"\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Type=Application\n"), std::string::npos);
    // Validation runs only when desktop-file-validate is found. Otherwise ADD_FAILURE marks the
    // test as failed instead of passing silently.
    if (!QStandardPaths::findExecutable("desktop-file-validate").isEmpty()) {
        QProcess validate;
        validate.start("desktop-file-validate", {QString::fromStdString(autostartPath())});
        // The validator gets 10 seconds to finish.
        ASSERT_TRUE(validate.waitForFinished(10000));
        EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
        // Any output counts against the entry, even when the exit code is 0.
        EXPECT_TRUE(validate.readAllStandardOutput().isEmpty());
    } else {
        ADD_FAILURE() << "desktop-file-validate is missing (package desktop-file-utils)";
    }

    // Unchecking and applying removes the entry again.
    click(ids::kStartWithSystemCheck);
    apply();
    EXPECT_FALSE(std::filesystem::exists(autostartPath()));
}

TEST_F(SettingsPageTest, StoredPasswordsEncryptionOnNewPasswordAndOff) {
    // One entry in the list, so there is something to encrypt and later read back.
    settings.storedPasswords.append({"mail", "enc", "dec", "", "1", "0"});
    open();
    // The store password boxes are enabled only while the encrypt check is on.
    EXPECT_FALSE(enabled(ids::kStorePasswordBox));
    click(ids::kEncryptStoreCheck);
    EXPECT_TRUE(enabled(ids::kStorePasswordBox));
    EXPECT_TRUE(enabled(ids::kStoreConfirmBox));
    type(ids::kStorePasswordBox, "vault key");
    type(ids::kStoreConfirmBox, "vault key");
    apply();
    EXPECT_TRUE(seam.messages().empty()) << seam.texts().front();
    EXPECT_TRUE(settings.encryptStoredPasswords);
    EXPECT_EQ(settings.storedPasswords.storeMode, kStoreEncrypted);
    // As with the start-up password, the boxes show the first 8 characters of storeVerifier after
    // Apply.
    const QString placeholder = QString::fromStdString(settings.storeVerifier.substr(0, 8));
    EXPECT_EQ(box(ids::kStorePasswordBox)->text(), placeholder);
    EXPECT_EQ(box(ids::kStoreConfirmBox)->text(), placeholder);
    // forms.dat is no longer readable as the plain variant; the password opens it.
    const std::string formsPath = data.file("forms.dat");
    // rfind(text, 0) tests only for a prefix. Once encrypted, forms.dat no longer starts with the
    // "##" that begins the plain variant.
    EXPECT_NE(test::readFileBytes(formsPath).rfind("##", 0), 0u);
    {
        // A fresh AppSettings loads only what was written to disk, so it proves that the file and
        // the settings match. decideStoreMode comes before unlockStore.
        AppSettings other;
        other.setDataFolder(data.path() + "/");
        ASSERT_TRUE(other.loadSettings());
        other.storedPasswords.decideStoreMode();
        // A trailing space makes a different password: the store password is not trimmed.
        EXPECT_FALSE(other.storedPasswords.unlockStore("vault key ")) << "exactly as typed";
        ASSERT_TRUE(other.storedPasswords.unlockStore("vault key"));
        ASSERT_EQ(other.storedPasswords.count(), 1);
        EXPECT_EQ(other.storedPasswords.at(0).login, "mail");
    }

    // An unrelated Apply keeps the store's password: the placeholder is no password.
    const std::string verifier = settings.storeVerifier;
    click(ids::kStartWithSystemCheck);
    apply();
    // The unrelated Apply leaves the verifier as it was, so the placeholder in the boxes was not
    // taken for a new password.
    EXPECT_EQ(settings.storeVerifier, verifier);

    // A new password.
    type(ids::kStorePasswordBox, "new key");
    type(ids::kStoreConfirmBox, "new key");
    apply();
    // A newly typed password replaces the verifier.
    EXPECT_NE(settings.storeVerifier, verifier);

    // Off: the plain variant again.
    click(ids::kEncryptStoreCheck);
    EXPECT_FALSE(enabled(ids::kStorePasswordBox));
    apply();
    EXPECT_FALSE(settings.encryptStoredPasswords);
    EXPECT_EQ(settings.storedPasswords.storeMode, kStorePlain);
    // Switching encryption off rewrites forms.dat in the plain variant, starting with its full
    // header line.
    EXPECT_EQ(test::readFileBytes(formsPath).rfind("##Larkspurcodexwright: Save Forms##", 0), 0u);
    // The box is emptied, because a plain store has no verifier to take a placeholder from.
    EXPECT_EQ(box(ids::kStorePasswordBox)->text(), "");
}

TEST_F(SettingsPageTest, LockedStoreDisablesItsControlsAndUnlockOpensThem) {
    settings.storedPasswords.append({"mail", "enc", "dec", "", "1", "0"});
    open();
    click(ids::kEncryptStoreCheck);
    type(ids::kStorePasswordBox, "vault key");
    type(ids::kStoreConfirmBox, "vault key");
    apply();
    ASSERT_TRUE(settings.encryptStoredPasswords);
    // While the store is open, the unlock button and its note are disabled.
    EXPECT_FALSE(enabled(ids::kUnlockButton));
    EXPECT_FALSE(enabled(ids::kUnlockNote));

    // Locking the store does not update the page by itself, so the test calls onStoreStateChanged
    // to make the page read the new state.
    settings.storedPasswords.lockStore();
    page->onStoreStateChanged();
    for (int id : {ids::kEncryptStoreCheck, ids::kStorePasswordBox, ids::kStoreConfirmBox})
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_TRUE(enabled(ids::kUnlockNote));
    EXPECT_TRUE(enabled(ids::kUnlockButton));
    // The check stays checked while disabled: a locked store is still an encrypted one.
    EXPECT_TRUE(ui::readChecked(page, ids::kEncryptStoreCheck));

    unlockAnswer = "vault key";
    // The click goes through services.unlockStore exactly once and is answered with unlockAnswer.
    click(ids::kUnlockButton);
    EXPECT_EQ(unlockRequests, 1);
    EXPECT_FALSE(settings.storedPasswords.storeLocked);
    EXPECT_EQ(settings.storedPasswords.count(), 1);
    EXPECT_TRUE(enabled(ids::kEncryptStoreCheck));
    EXPECT_TRUE(enabled(ids::kStorePasswordBox));
    EXPECT_FALSE(enabled(ids::kUnlockButton));
    // Unlocking changes the store, not the settings, so Apply stays disabled.
    EXPECT_FALSE(page->isDirty()) << "unlocking is no change of the settings";
}

// The format of new encryptions decides the store's encrypted variant and the start-up password's
// form: switched with the store open, the list is written in the other variant at once; the
// start-up password takes the chosen form when it is applied anew.
TEST_F(SettingsPageTest, TheFormatSwitchesTheStoreAndTheStartupPassword) {
    // Both the store and the start-up password verifier get these values: the writer's own chunk
    // exponent, with 1, 8 and 1 for the rest.
    const ModernParameters cheap{kModernWriterParameters.chunkExponent, 1, 8, 1};
    settings.storedPasswords.modernParameters = cheap;
    settings.verifierParameters = cheap;
    settings.storedPasswords.append({"mail", "enc", "dec", "", "1", "0"});
    open();
    // The format is chosen before encryption is switched on, so the one Apply writes the store
    // straight in the modern variant.
    click(ids::kFormatModernRadio);
    click(ids::kEncryptStoreCheck);
    type(ids::kStorePasswordBox, "vault key");
    type(ids::kStoreConfirmBox, "vault key");
    click(ids::kProtectCheck);
    type(ids::kProtectPasswordBox, "guard");
    type(ids::kProtectConfirmBox, "guard");
    apply();
    EXPECT_TRUE(seam.messages().empty()) << seam.texts().front();
    EXPECT_EQ(settings.storedPasswords.storeMode, kStoreModern);
    // The modern variant is written to forms.svk, and forms.dat is removed.
    EXPECT_TRUE(std::filesystem::exists(data.file("forms.svk")));
    EXPECT_FALSE(std::filesystem::exists(data.file("forms.dat")));
    // In the modern variant storeVerifier stays empty. The start-up password is kept in
    // protectVerifier, and its digest is cleared.
    EXPECT_TRUE(settings.storeVerifier.empty()) << "settings.dat names a store no password opens";
    EXPECT_FALSE(settings.protectVerifier.empty());
    EXPECT_TRUE(settings.protectPasswordDigest.empty());
    // Placeholders, never the passwords, and the page is clean.
    EXPECT_EQ(box(ids::kStorePasswordBox)->text().size(), 8);
    EXPECT_EQ(box(ids::kProtectPasswordBox)->text().size(), 8);
    EXPECT_FALSE(page->isDirty());
    {
        AppSettings other;
        other.setDataFolder(data.path() + "/");
        ASSERT_TRUE(other.loadSettings());
        other.storedPasswords.decideStoreMode();
        // openStore reports the result as a StoreUnlock value: a trailing space gives
        // WrongPassword.
        EXPECT_EQ(other.storedPasswords.openStore("vault key "), StoreUnlock::WrongPassword);
        ASSERT_EQ(other.storedPasswords.openStore("vault key"), StoreUnlock::Unlocked);
        // The entries read back from disk equal the ones in memory.
        EXPECT_EQ(other.storedPasswords.entries(), settings.storedPasswords.entries());
        EXPECT_TRUE(other.checkProtectPassword("guard"));
    }
    // Back to "Compatible" with the store open: forms.dat again, with the same password.
    click(ids::kFormatCompatibleRadio);
    // With the store open, switching back to Compatible rewrites the list in forms.dat under the
    // same password and removes forms.svk.
    apply();
    EXPECT_EQ(settings.storedPasswords.storeMode, kStoreEncrypted);
    EXPECT_FALSE(std::filesystem::exists(data.file("forms.svk")));
    EXPECT_EQ(box(ids::kStorePasswordBox)->text(), QString::fromStdString(settings.storeVerifier.substr(0, 8)));
    // The start-up password keeps its verifier until it is typed again: nothing knows it now.
    EXPECT_TRUE(settings.checkProtectPassword("guard"));
    type(ids::kProtectPasswordBox, "guard");
    type(ids::kProtectConfirmBox, "guard");
    apply();
    EXPECT_TRUE(settings.protectVerifier.empty());
    // Typed again under Compatible, the password is stored as a 64-character SHA-256 hex digest,
    // and the verifier is cleared.
    EXPECT_EQ(settings.protectPasswordDigest.size(), 64u);
    // A fresh load shows that both the store and the start-up password were written in the
    // compatible form.
    AppSettings last;
    last.setDataFolder(data.path() + "/");
    ASSERT_TRUE(last.loadSettings());
    last.storedPasswords.decideStoreMode();
    ASSERT_EQ(last.storedPasswords.openStore("vault key"), StoreUnlock::Unlocked);
    EXPECT_EQ(last.storedPasswords.count(), 1);
    EXPECT_TRUE(last.checkProtectPassword("guard"));
    EXPECT_TRUE(last.protectVerifier.empty());
}

// --- the format of new encryptions ------------------------------------------------------------

void writeText(const std::string& path, const std::string& text) {
    // The file is opened in binary mode, so newlines are written exactly as given. ASSERT may be
    // used here because the function returns void.
    std::ofstream out(path, std::ios::binary);
    out << text;
    ASSERT_TRUE(out.good()) << path;
}

// The whole file is read byte for byte. A missing file yields an empty string, because the stream
// fails and both iterators compare equal.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(SettingsPageTest, FormatChoiceComesFromTheConfigurationFile) {
    struct Case {
        const char* name;
        std::optional<std::string> file;  // nullopt: no file
        bool modern;
    };
    // Compatible is the default when there is no file, no format key or an unknown value. Spaces
    // around "=" and comment lines are accepted, and when the key appears twice the last line
    // wins.
    const Case cases[] = {
        {"no file", std::nullopt, false},
        {"no key", "update-server=https://example.org/\n", false},
        {"modern", "# mine\nformat = modern\n", true},
        {"compatible", "format=compatible\n", false},
        {"unknown value", "format=quantum\n", false},
        {"the last line counts", "format=modern\nformat=compatible\n", false},
    };
    const std::string conf = appConfigPath(settings.dataFolder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's file is removed first, so nothing leaks into the next case.
        std::filesystem::remove(conf);
        if (c.file) writeText(conf, *c.file);
        // page starts as nullptr, so the first delete does nothing. Later ones remove the previous
        // case's page before a new one is built.
        delete page;
        open();
        EXPECT_EQ(ui::readChecked(page, ids::kFormatModernRadio), c.modern);
        EXPECT_EQ(ui::readChecked(page, ids::kFormatCompatibleRadio), !c.modern);
        // The choice read from the file is the page's starting state, not a change.
        EXPECT_FALSE(page->isDirty());
    }
    // Named for assistive tools, each with its meaning in full.
    for (int id : {ids::kFormatCompatibleRadio, ids::kFormatModernRadio}) {
        QWidget* radio = page->item(id);
        // Each radio's accessible name equals its visible text.
        EXPECT_EQ(radio->accessibleName(), ui::control<QAbstractButton>(page, id)->text());
        EXPECT_FALSE(radio->accessibleDescription().isEmpty());
        EXPECT_TRUE(radio->isVisible() && radio->isEnabled());
    }
    EXPECT_EQ(page->item(ids::kFormatCompatibleRadio)->accessibleName(), "Compatible");
    EXPECT_EQ(page->item(ids::kFormatModernRadio)->accessibleName(), "Modern");
}

// The modern format encrypts once: while it is chosen (from the file, by a click, after "Reset")
// the passes are greyed and say why; the compatible format gives them back.
TEST_F(SettingsPageTest, PassesAreGreyedWhileTheModernFormatIsChosen) {
    const int passes[] = {ids::kPassesGroup, ids::kPassesLabel, ids::kPassesBox, ids::kPassesSpin};
    // "On" means enabled with no tooltip; "off" means disabled with a tooltip that gives the
    // reason.
    auto expectPasses = [&](bool on, const char* when) {
        for (int id : passes) {
            EXPECT_EQ(enabled(id), on) << when << ", id " << id;
            EXPECT_EQ(page->item(id)->toolTip().isEmpty(), on) << when << ", id " << id;
        }
    };
    // The file is written before open(), so the page starts with Modern chosen.
    writeText(appConfigPath(settings.dataFolder), "format=modern\n");
    open();
    expectPasses(false, "modern in the file");
    click(ids::kFormatCompatibleRadio);
    expectPasses(true, "compatible clicked");
    click(ids::kResetButton);
    // Reset goes back to the file's choice, Modern, so the passes are greyed again.
    expectPasses(false, "reset to the file's choice");
    click(ids::kFormatCompatibleRadio);
    apply();
    expectPasses(true, "compatible applied");
    click(ids::kFormatModernRadio);
    expectPasses(false, "modern clicked");
}

TEST_F(SettingsPageTest, ApplyWritesTheChoiceKeepingTheOtherLinesAndResetReadsItBack) {
    const std::string conf = appConfigPath(settings.dataFolder);
    // Besides the format line, the file holds a comment, another key and a blank line, and Apply
    // must keep all of them.
    writeText(conf, "# written by hand\nupdate-server = https://example.org/updates\n\nformat=compatible\n");
    open();
    click(ids::kFormatModernRadio);
    EXPECT_TRUE(page->isDirty());
    EXPECT_TRUE(enabled(ids::kApplyButton));
    EXPECT_TRUE(enabled(ids::kResetButton));
    apply();
    EXPECT_FALSE(page->isDirty());
    EXPECT_FALSE(enabled(ids::kApplyButton));
    EXPECT_TRUE(seam.messages().empty());
    // Only the format line's value changes; every other line keeps its exact bytes.
    EXPECT_EQ(readText(conf), "# written by hand\nupdate-server = https://example.org/updates\n\nformat=modern\n");
    // chosenEncryptionFormat reads the file, so this checks the file itself, not the page.
    EXPECT_EQ(chosenEncryptionFormat(settings.dataFolder), EncryptionFormat::Modern);

    // A change that is reset is not written; the page shows the file's choice again.
    click(ids::kFormatCompatibleRadio);
    EXPECT_TRUE(page->isDirty());
    click(ids::kResetButton);
    EXPECT_FALSE(page->isDirty());
    EXPECT_TRUE(ui::readChecked(page, ids::kFormatModernRadio));
    // The file still says Modern, because the reset change was never written.
    EXPECT_EQ(chosenEncryptionFormat(settings.dataFolder), EncryptionFormat::Modern);

    // Back to compatible; "Apply" for another change leaves the file alone.
    click(ids::kFormatCompatibleRadio);
    apply();
    EXPECT_EQ(readText(conf), "# written by hand\nupdate-server = https://example.org/updates\n\nformat=compatible\n");
    // The file is removed, so the later check can see whether Apply writes it again.
    std::filesystem::remove(conf);
    click(ids::kConfirmOnDecryptCheck);
    apply();
    EXPECT_FALSE(std::filesystem::exists(conf)) << "an unchanged choice writes nothing";
}

// The file cannot be read (here a folder stands in its place) or written (the data folder is
// gone): the message names the file, nothing is applied and the page stays dirty.
TEST_F(SettingsPageTest, AFailedWriteOfTheChoiceIsReportedAndAppliesNothing) {
    struct Case {
        const char* name;
        std::function<void(SettingsPageTest&)> spoil;
    };
    const Case cases[] = {
        {"unreadable file",
         [](SettingsPageTest& t) { std::filesystem::create_directory(appConfigPath(t.settings.dataFolder)); }},
        {"folder gone", [](SettingsPageTest& t) { t.settings.setDataFolder(t.data.file("gone") + "/"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seam.clear();
        settings.defaultPasses = 1;
        delete page;
        open();
        // The fault is created after open(), so loading works and only Apply runs into it.
        c.spoil(*this);
        click(ids::kFormatModernRadio);
        type(ids::kPassesBox, "4");
        apply();
        ASSERT_EQ(seam.messages().size(), 1u);
        EXPECT_EQ(seam.messages()[0].caption, "Error");
        // The message must contain the configuration path for the folder in use, which in the
        // second case is the missing one.
        EXPECT_NE(seam.messages()[0].text.find(appConfigPath(settings.dataFolder)), std::string::npos)
            << seam.messages()[0].text;
        EXPECT_TRUE(page->isDirty());
        EXPECT_TRUE(enabled(ids::kApplyButton));
        EXPECT_TRUE(ui::readChecked(page, ids::kFormatModernRadio)) << "the choice stays on the page";
        EXPECT_EQ(settings.defaultPasses, 1u) << "nothing else was applied either";
        EXPECT_FALSE(settingsFileWritten());
        // The data folder is restored, and the folder standing at the config path is removed with
        // remove_all, so the next case starts clean.
        settings.setDataFolder(data.path() + "/");
        std::filesystem::remove_all(appConfigPath(settings.dataFolder));
    }
    // After the cleanup no file is left, so the choice reads as Compatible.
    EXPECT_EQ(chosenEncryptionFormat(settings.dataFolder), EncryptionFormat::Compatible);
}

// How long a secret stays on the clipboard: 30 seconds unless the configuration file says
// otherwise; "Apply" writes a change (nothing else: no file for the default) and takes effect at
// once; nothing typed means never, more than a day is a day.
TEST_F(SettingsPageTest, TheClipboardClearDelayIsAppliedAtOnceAndKeptInTheConfigurationFile) {
    const std::string conf = appConfigPath(settings.dataFolder);
    open();
    EXPECT_EQ(box(ids::kClipboardClearBox)->text(), "30");
    click(ids::kConfirmOnDecryptCheck);
    apply();
    EXPECT_FALSE(std::filesystem::exists(conf)) << "the default is written nowhere";
    // 45 is kept as typed. "0" and an empty box both mean 0, that is never. 100000 is cut to
    // 86400, one day. The last row returns to the default of 30.
    const std::pair<const char*, int> cases[] = {{"45", 45}, {"0", 0}, {"", 0}, {"100000", 86400}, {"30", 30}};
    for (const auto& [typed, seconds] : cases) {
        SCOPED_TRACE(typed);
        type(ids::kClipboardClearBox, typed);
        EXPECT_TRUE(page->isDirty());
        apply();
        // The new delay takes effect at once, with no restart, as seen in
        // platform::secretLifetime().
        EXPECT_EQ(platform::secretLifetime(), seconds);
        // The value is also kept in the configuration file, which chosenClipboardClearSeconds
        // reads back.
        EXPECT_EQ(chosenClipboardClearSeconds(settings.dataFolder), seconds);
        EXPECT_EQ(box(ids::kClipboardClearBox)->text(), QString::number(seconds));
    }
    writeText(conf, "clipboard-clear-seconds=12\n");
    delete page;
    open();
    // A delay in the file is shown on open and counts as no change.
    EXPECT_EQ(box(ids::kClipboardClearBox)->text(), "12");
    EXPECT_FALSE(page->isDirty());
    // The delay is held outside the page and the test, so the default is set back here for any
    // test that runs afterwards.
    platform::setSecretLifetime(platform::kDefaultSecretLifetimeSeconds);
}

TEST_F(SettingsPageTest, TheHotKeyNoteSaysWhatWorksInThisKindOfSession) {
    const std::pair<platform::SessionKind, const char*> cases[] = {
        {platform::SessionKind::X11, "The hot keys work in every program."},
        {platform::SessionKind::WaylandWithoutPortal,
         "Wayland: these keys work in X11 programs only. For all programs, see the tooltip."},
        {platform::SessionKind::WaylandWithPortal,
         "Wayland: the desktop owns the hot keys. Change them in its shortcut settings."},
    };
    for (const auto& [kind, note] : cases) {
        // sessionKind is read by open(), so it is set before each new page is built.
        sessionKind = kind;
        delete page;
        CWindowProxySettings& p = open();
        EXPECT_EQ(ui::readText(&p, ids::kHotKeySessionNote), note);
        EXPECT_FALSE(p.item(ids::kHotKeySessionNote)->toolTip().isEmpty());
        // This platform grabs keys of its own: the fields stay, the desktop's keys are not shown.
        EXPECT_TRUE(p.item(ids::kHotKeyEncryptCopy)->isVisible());
        EXPECT_FALSE(p.item(ids::kDesktopTriggerEncryptCopy)->isVisible());
        // The note fits its place beside the hot keys.
        const auto* shown = qobject_cast<const QLabel*>(p.item(ids::kHotKeySessionNote));
        ASSERT_NE(shown, nullptr);
        // With word wrap, the height needed comes from heightForWidth at the label's current
        // width; otherwise from its size hint. The note must fit in the label's height, with 2
        // pixels to spare.
        const int needed = shown->wordWrap() ? shown->heightForWidth(shown->width()) : shown->sizeHint().height();
        EXPECT_LE(needed, shown->height() + 2) << note;
    }
    // So do the notes that take its place when the desktop bound nothing.
    auto* shown = qobject_cast<QLabel*>(page->item(ids::kHotKeySessionNote));
    for (platform::DesktopBinding binding : {platform::DesktopBinding::NothingBound, platform::DesktopBinding::Refused,
                                             platform::DesktopBinding::Failed}) {
        // The label is given each binding note in turn and measured at its current width, as
        // above.
        shown->setText(QString::fromLatin1(hotKeyBindingNote(binding)));
        EXPECT_LE(shown->heightForWidth(shown->width()), shown->height() + 2) << shown->text().toStdString();
    }
}

}  // namespace
}  // namespace svk

namespace svk {
namespace {

// A configuration that names the other format (edited by hand, or the format chosen while the
// list was locked) switches nothing, also not at an "Apply" of something else: the page says that
// the variant differs, in the unlock note's place, and offers "Switch".
TEST_F(SettingsPageTest, AnotherFormatInTheConfigurationIsToldAndSwitchedOnlyOnRequest) {
    settings.storedPasswords.append({"mail", "enc", "dec", "", "1", "0"});
    open();
    click(ids::kEncryptStoreCheck);
    type(ids::kStorePasswordBox, "vault key");
    type(ids::kStoreConfirmBox, "vault key");
    apply();
    ASSERT_EQ(settings.storedPasswords.storeMode, kStoreEncrypted);
    // The configuration names the same format as the store, so the format note is hidden.
    EXPECT_TRUE(page->item(ids::kStoreFormatNote)->isHidden());
    {
        AppConfig config;
        // AppConfig load and save return 0 on success. Writing the choice this way bypasses the
        // page, as editing the file by hand would.
        ASSERT_EQ(config.load(appConfigPath(data.path())), 0);
        chooseEncryptionFormat(config, EncryptionFormat::Modern);
        ASSERT_EQ(config.save(appConfigPath(data.path())), 0);
    }
    // These values are used by the later switch to the modern variant.
    settings.storedPasswords.modernParameters = {kModernWriterParameters.chunkExponent, 1, 8, 1};
    // reset() reads the configuration again and finds that the store's variant differs from it.
    page->reset();
    EXPECT_FALSE(page->item(ids::kStoreFormatNote)->isHidden());
    // The format note takes the unlock note's place, which is hidden meanwhile.
    EXPECT_TRUE(page->item(ids::kUnlockNote)->isHidden());
    EXPECT_EQ(ui::readText(page, ids::kStoreFormatNote), storeFormatNoteText(EncryptionFormat::Modern));
    // An unrelated change applied: still forms.dat.
    click(ids::kStartWithSystemCheck);
    apply();
    EXPECT_TRUE(seam.messages().empty()) << seam.texts().front();
    EXPECT_EQ(settings.storedPasswords.storeMode, kStoreEncrypted);
    // An Apply of something else leaves the store in forms.dat, and the note stays.
    EXPECT_FALSE(std::filesystem::exists(data.file("forms.svk")));
    EXPECT_FALSE(page->item(ids::kStoreFormatNote)->isHidden());
    // Asked: forms.svk, and the note goes.
    click(ids::kStoreFormatSwitchButton);
    EXPECT_TRUE(seam.messages().empty()) << seam.texts().front();
    EXPECT_EQ(settings.storedPasswords.storeMode, kStoreModern);
    EXPECT_TRUE(std::filesystem::exists(data.file("forms.svk")));
    EXPECT_FALSE(std::filesystem::exists(data.file("forms.dat")));
    EXPECT_TRUE(page->item(ids::kStoreFormatNote)->isHidden());
    EXPECT_FALSE(page->item(ids::kUnlockNote)->isHidden());
}

}  // namespace
}  // namespace svk
