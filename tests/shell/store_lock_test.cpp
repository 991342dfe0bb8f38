// Locking and unlocking the stored passwords from the toolbar, the tray menu and the Settings
// page; "Lock" on a plain store; the question before unapplied Settings-page changes are left.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <filesystem>

#include "dialogs/check_password.h"
#include "resources/templates/check_password_template.h"
#include "resources/templates/import_export_page_template.h"
#include "resources/templates/settings_page_template.h"
#include "pages/settings_page.h"
#include "shell/command_ids.h"
#include "shell/main_toolbar.h"
#include "store/app_config.h"
#include "store/encryption_format.h"
#include "store/store_encryption.h"
#include "tests/shell/shell_fakes.h"
#include "ui/dialog_builder.h"

namespace svk {
namespace {

namespace page_ids = ui::settings_page;

// Answers the next CCheckPassword with each password in turn (the last one should be right).
void answerUnlock(std::vector<QString> passwords) {
    // Registers a handler for the next CCheckPassword that test::whenModalOpens reports; the
    // passwords are copied into the lambda, so the caller's vector may be gone by the time the
    // dialog opens.
    test::whenModalOpens<CCheckPassword>([passwords](CCheckPassword* dialog) {
        for (const QString& password : passwords) {
            // An earlier OK with the right password has already closed the dialog, so the rest of
            // the list is not typed.
            if (!dialog->isVisible()) return;
            ui::control<QLineEdit>(dialog, ui::check_password::kPasswordBox)->setText(password);
            ui::control<QPushButton>(dialog, ui::check_password::kOkButton)->click();
        }
        // An empty list, or a list with no right password, ends the dialog like Cancel, so the
        // command returns with the store still locked. For example, answerUnlock({}) rejects at
        // once.
        if (dialog->isVisible()) dialog->reject();
    });
}

// The shell fixture supplies the window, the settings it works on, the message seam, the data
// folder and startWindow; the tests reach all of them through this class.
class StoreLockTest : public ::testing::Test, public test::ShellFixture {
protected:
    // An encrypted store holding one entry, open.
    void encryptStore() {
        // The fields are login, encryption password, decryption password, url and the two default
        // marks; both marks are set, which is why defaultEncryptionPassword later returns "enc".
        settings.storedPasswords.append({"mail", "enc", "dec", "", "1", "1"});
        // "vault key" becomes the store password; every unlock in these tests must type it.
        ASSERT_TRUE(enableStoreEncryption(settings, "vault key"));
    }
    // The toolbar's lock button reads "Lock" while the store is open and "Unlock" while it is
    // locked.
    QString lockButtonText() { return window->toolbar()->button(kCmdLock)->text(); }
    bool pageControlEnabled(int id) { return window->pages().settings->item(id)->isEnabled(); }
    // The Import/Export page follows the lock at once, even while it is the page on screen.
    void expectImportExportFollowsLock(bool locked) {
        // Checked right after each lock or unlock without switching pages, so a page that
        // refreshed only when shown would fail here.
        CWindowImportExport* page = window->pages().importExport;
        EXPECT_EQ(page->item(ui::import_export_page::kImportButton)->isEnabled(), !locked);
        EXPECT_EQ(page->item(ui::import_export_page::kExportButton)->isEnabled(), !locked);
        // The locked note is visible exactly when the buttons are disabled.
        EXPECT_EQ(page->item(ui::import_export_page::kLockedNote)->isHidden(), !locked);
    }
};

// A store without encryption has nothing to lock: the command only warns.
TEST_F(StoreLockTest, LockOnAPlainStoreSaysWhereToEncryptIt) {
    startWindow();
    // Appended after startWindow and without enableStoreEncryption, so the store is plain; both
    // default marks are empty.
    settings.storedPasswords.append({"mail", "enc", "dec", "", "", ""});
    window->onCommand(kCmdLock);
    // Exactly one message, so the command showed no second box and asked no question.
    ASSERT_EQ(seam.messages().size(), 1u);
    EXPECT_EQ(seam.messages()[0].text, kStoreNotEncrypted);
    EXPECT_EQ(seam.messages()[0].caption, "Warning");
    // Nothing was dropped from memory and the toolbar still offers "Lock".
    EXPECT_EQ(settings.storedPasswords.count(), 1);
    EXPECT_FALSE(settings.storedPasswords.storeLocked);
    EXPECT_EQ(lockButtonText(), "Lock");
}

TEST_F(StoreLockTest, LockAndUnlockRoundTrip) {
    startWindow();
    encryptStore();
    // Counts storedPasswordsChanged; it should rise once per lock or unlock that happens and not
    // at all for a cancelled unlock.
    QSignalSpy refreshed(window.get(), &CMainWindow::storedPasswordsChanged);

    window->onCommand(kCmdLock);
    EXPECT_TRUE(settings.storedPasswords.storeLocked);
    // Locking clears the entries from memory, and the key and IV with them, so an unlock must
    // derive them again from the password.
    EXPECT_EQ(settings.storedPasswords.count(), 0) << "the entries are gone from memory";
    EXPECT_TRUE(settings.storedPasswords.storeKey.empty());
    EXPECT_TRUE(settings.storedPasswords.storeIv.empty());
    EXPECT_EQ(lockButtonText(), "Unlock");
    EXPECT_EQ(refreshed.count(), 1);
    // While locked, encryption cannot be switched off from the page; the unlock button and its
    // note are the controls offered.
    EXPECT_FALSE(pageControlEnabled(page_ids::kEncryptStoreCheck));
    EXPECT_TRUE(pageControlEnabled(page_ids::kUnlockButton));
    EXPECT_TRUE(pageControlEnabled(page_ids::kUnlockNote));
    expectImportExportFollowsLock(true);

    // A cancelled unlock leaves it locked.
    answerUnlock({});
    // The tray's Lock/Unlock row on a locked store opens the password dialog, which answerUnlock
    // cancels here.
    window->onCommand(kCmdTrayLock);
    EXPECT_TRUE(settings.storedPasswords.storeLocked);
    // Still 1: the cancelled attempt emitted nothing.
    EXPECT_EQ(refreshed.count(), 1);

    // A wrong password first, then the right one.
    answerUnlock({"wrong", "vault key"});
    // The first password is wrong, so the dialog shows a message and stays open; the second one
    // closes it.
    window->onCommand(kCmdTrayLock);
    EXPECT_FALSE(settings.storedPasswords.storeLocked);
    ASSERT_EQ(settings.storedPasswords.count(), 1);
    EXPECT_EQ(settings.storedPasswords.at(0).login, "mail");
    // The entry's default-for-encryption mark survived the lock and unlock, not only its texts.
    EXPECT_EQ(settings.storedPasswords.defaultEncryptionPassword(), "enc");
    // Exactly one message, from the wrong attempt; the successful unlock shows none.
    EXPECT_EQ(seam.texts(), std::vector<std::string>{"Wrong password."});
    EXPECT_EQ(lockButtonText(), "Lock");
    // Two emissions: one for the lock and one for this unlock.
    EXPECT_EQ(refreshed.count(), 2);
    // Unlocked, the encryption check is enabled again and the unlock button is not.
    EXPECT_TRUE(pageControlEnabled(page_ids::kEncryptStoreCheck));
    EXPECT_FALSE(pageControlEnabled(page_ids::kUnlockButton));
    expectImportExportFollowsLock(false);
}

// A store encrypted in an earlier run must come up locked after startWindow, and unlocking from
// the Settings page must leave the file untouched.
TEST_F(StoreLockTest, EncryptedStoreStartsLockedAndTheSettingsPageUnlocksIt) {
    {
        // A separate AppSettings in its own block writes the encrypted store into the data folder
        // and is gone before the window starts, so the window only sees the files.
        AppSettings earlier;
        earlier.setDataFolder(data.path() + "/");
        earlier.storedPasswords.append({"bank", "e", "d", "", "", ""});
        ASSERT_TRUE(enableStoreEncryption(earlier, "vault key"));
    }
    startWindow();
    EXPECT_TRUE(settings.storedPasswords.storeLocked);
    EXPECT_EQ(lockButtonText(), "Unlock");
    EXPECT_TRUE(pageControlEnabled(page_ids::kUnlockButton));
    // Saved to show below that unlocking rewrites nothing.
    const std::string lockedFile = test::readFileBytes(data.file("forms.dat"));

    answerUnlock({"vault key"});
    // The page's unlock button opens the same password dialog that answerUnlock answers.
    ui::control<QPushButton>(window->pages().settings, page_ids::kUnlockButton)->click();
    EXPECT_FALSE(settings.storedPasswords.storeLocked);
    ASSERT_EQ(settings.storedPasswords.count(), 1);
    EXPECT_EQ(settings.storedPasswords.at(0).login, "bank");
    EXPECT_EQ(lockButtonText(), "Lock");
    EXPECT_FALSE(pageControlEnabled(page_ids::kUnlockButton));
    EXPECT_EQ(test::readFileBytes(data.file("forms.dat")), lockedFile) << "unlocking writes nothing";
}

// The format was switched to "Modern" while the list was locked (or in the configuration file by
// hand): the unlock changes no file and no variant. The Settings page says that the variant differs
// and offers the switch in the unlock note's place; the switch writes forms.svk, which the next
// start opens with the same password.
TEST_F(StoreLockTest, AnUnlockNeverSwitchesTheVariantTheSettingsPageOffersIt) {
    {
        // Builds, before the window starts, an encrypted store in the variant that writes
        // forms.dat, then sets the configuration's format to Modern, so the file and the chosen
        // format differ.
        AppSettings earlier;
        earlier.setDataFolder(data.path() + "/");
        earlier.storedPasswords.append({"bank", "e", "d", "", "", ""});
        ASSERT_TRUE(enableStoreEncryption(earlier, "vault key"));
        AppConfig config;
        // A load that returns 0 yields the configuration written by enableStoreEncryption, or an
        // empty one when no file exists; setting the format keeps its other lines.
        ASSERT_EQ(config.load(appConfigPath(data.path())), 0);
        chooseEncryptionFormat(config, EncryptionFormat::Modern);
        ASSERT_EQ(config.save(appConfigPath(data.path())), 0);
    }
    // Compared at the end of the unlock to prove the unlock writes nothing.
    const std::string formsBefore = test::readFileBytes(data.file("forms.dat"));
    startWindow();
    // The configuration alone does not change the variant: the store still opens as
    // kStoreEncrypted.
    ASSERT_EQ(settings.storedPasswords.storeMode, kStoreEncrypted);
    CWindowProxySettings* page = window->pages().settings;
    EXPECT_TRUE(page->item(page_ids::kStoreFormatNote)->isHidden()) << "locked: the unlock note is shown";
    answerUnlock({"vault key"});
    // kCmdLock on a locked store unlocks, through the dialog answered above.
    window->onCommand(kCmdLock);
    EXPECT_FALSE(settings.storedPasswords.storeLocked);
    EXPECT_EQ(settings.storedPasswords.storeMode, kStoreEncrypted);
    // The streamed front() runs only when the expectation fails, that is when there is a message,
    // so it never reads an empty vector.
    EXPECT_TRUE(seam.messages().empty()) << seam.texts().front();
    // No forms.svk was created and forms.dat kept its bytes.
    EXPECT_FALSE(std::filesystem::exists(data.file("forms.svk")));
    EXPECT_EQ(test::readFileBytes(data.file("forms.dat")), formsBefore);
    // The page tells the difference and offers the switch.
    EXPECT_FALSE(page->item(page_ids::kStoreFormatNote)->isHidden());
    // Unlocked, the unlock note gives way to the format note.
    EXPECT_TRUE(page->item(page_ids::kUnlockNote)->isHidden());
    // The note text comes from storeFormatNoteText for the configured format.
    EXPECT_EQ(ui::readText(page, page_ids::kStoreFormatNote), storeFormatNoteText(EncryptionFormat::Modern));
    auto* switchButton = ui::control<QPushButton>(page, page_ids::kStoreFormatSwitchButton);
    ASSERT_FALSE(switchButton->isHidden());
    // The switch rewrites the store in the Modern variant with the password still in memory.
    switchButton->click();
    EXPECT_TRUE(seam.messages().empty()) << seam.texts().front();
    EXPECT_EQ(settings.storedPasswords.storeMode, kStoreModern);
    // The store and the configuration now agree, so the note hides again.
    EXPECT_TRUE(page->item(page_ids::kStoreFormatNote)->isHidden()) << "nothing differs any more";
    EXPECT_TRUE(std::filesystem::exists(data.file("forms.svk")));
    // forms.svk replaces forms.dat rather than sitting beside it.
    EXPECT_FALSE(std::filesystem::exists(data.file("forms.dat")));
    // A fresh AppSettings plays the next start: it loads the settings, decides the variant from
    // the data folder and opens the store with the old password.
    AppSettings next;
    next.setDataFolder(data.path() + "/");
    ASSERT_TRUE(next.loadSettings());
    next.storedPasswords.decideStoreMode();
    ASSERT_EQ(next.storedPasswords.openStore("vault key"), StoreUnlock::Unlocked);
    ASSERT_EQ(next.storedPasswords.count(), 1);
    EXPECT_EQ(next.storedPasswords.at(0).login, "bank");
}

// Leaving the Settings page with unapplied changes asks whether to reset them; No keeps them, Yes
// resets them.
TEST_F(StoreLockTest, LeavingUnappliedSettingsAsksAndResetsOnYes) {
    startWindow();
    CWindowProxySettings* page = window->pages().settings;
    // Clicking the check changes only the page, so the page is dirty while the settings are not.
    ui::control<QAbstractButton>(page, page_ids::kStartWithSystemCheck)->click();
    ASSERT_TRUE(page->isDirty());

    // The queued No answers the question that leaving for Help raises.
    seam.queueAnswer(false);
    window->onCommand(kCmdHelp);
    ASSERT_EQ(seam.messages().size(), 1u);
    EXPECT_TRUE(seam.messages()[0].question);
    EXPECT_EQ(seam.messages()[0].text, "You didn't apply any changes. Do you want to reset them?");
    EXPECT_EQ(seam.messages()[0].icon, 202);
    // After No the change is still on the page, unapplied.
    EXPECT_TRUE(page->isDirty());
    EXPECT_TRUE(ui::readChecked(page, page_ids::kStartWithSystemCheck));

    // The second attempt is answered Yes.
    seam.queueAnswer(true);
    window->onCommand(kCmdHelp);
    EXPECT_FALSE(page->isDirty());
    // Yes reverts the page to the stored settings, which never saw the click, so both the page and
    // the settings read false.
    EXPECT_FALSE(ui::readChecked(page, page_ids::kStartWithSystemCheck));
    EXPECT_FALSE(settings.startWithWindows);
    // After Yes the Help command goes through and its toolbar button is shown pressed.
    EXPECT_TRUE(window->toolbar()->isPressed(kCmdHelp));
}

}  // namespace
}  // namespace svk
