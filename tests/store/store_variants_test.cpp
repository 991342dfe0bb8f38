// Switching the stored passwords between plain, compatible encrypted and modern (forms.svk), with
// and without a new store password, locked and unlocked, and with each write of the switch failing
// in turn: whatever happens, a fresh start finds every entry with the password it expects.
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <memory>

#include "platform/core/atomic_file.h"
#include "platform/core/files.h"
#include "store/app_settings.h"
#include "store/encryption_format.h"
#include "store/forms_file.h"
#include "store/store_config.h"
#include "store/store_encryption.h"
#include "store/store_messages.h"
#include "tests/store/store_fixtures.h"
#include "tests/store/store_switch_fixture.h"
#include "tests/support/recording_seam.h"
#include "tests/support/test_paths.h"

namespace svk {
namespace {

using test::readFileBytes;
using test::StoreVariantsTest;
using test::kTransitions;
using test::Transition;
using test::nameOf;
using test::sampleEntries;

TEST_F(StoreVariantsTest, ALockedStoreIsNeitherSwitchedNorChanged) {
    for (StoreVariant from : {StoreVariant::Compatible, StoreVariant::Modern}) {
        for (StoreVariant to : {StoreVariant::Plain, StoreVariant::Compatible, StoreVariant::Modern}) {
            SCOPED_TRACE(std::string(nameOf(from)) + " to " + nameOf(to));
            dir_ = std::make_unique<test::TempDir>();
            prepare(from);
            auto locked = start("", false);
            const auto before = files();
            EXPECT_FALSE(switchStoreVariant(*locked, to, "new"));
            EXPECT_EQ(seam_.texts(), std::vector<std::string>{kUnlockStoreFirst});
            EXPECT_EQ(files(), before);
            EXPECT_TRUE(locked->storedPasswords.storeLocked);
            seam_.clear();
        }
    }
}

// While forms.svk is in use, settings.dat names an encrypted store that no password opens: another
// installation reading the folder neither shows an empty list nor writes forms.dat.
TEST_F(StoreVariantsTest, CompatibleFieldsNameAStoreNoPasswordOpens) {
    prepare(StoreVariant::Modern);
    auto other = std::make_unique<AppSettings>();
    other->setDataFolder(dir_->path());
    ASSERT_TRUE(other->loadSettings());
    EXPECT_TRUE(other->encryptStoredPasswords);
    EXPECT_TRUE(other->storeVerifier.empty());
    EXPECT_TRUE(other->storeSalt1.empty());
    EXPECT_FALSE(fileExists(dir_->file(kFormsFileName)));
    // Without the configuration (a lost file, or an installation that ignores it) the folder is
    // still read as the modern store.
    AppConfig config;
    ASSERT_EQ(config.load(appConfigPath(dir_->path())), 0);
    config.remove(kStoredPasswordsKey);
    config.remove(kStoredPasswordsKeyRecordKey);
    ASSERT_EQ(config.save(appConfigPath(dir_->path())), 0);
    auto again = start("old");
    EXPECT_EQ(again->storedPasswords.storeMode, kStoreModern);
    EXPECT_EQ(again->storedPasswords.entries(), sampleEntries());
}

// A forms.dat beside forms.svk (written by another installation, or left by an interrupted switch)
// is not read while forms.svk is in use, and is kept under a dated name before a switch back to
// forms.dat would write over it.
TEST_F(StoreVariantsTest, AFormsDatBesideTheModernStoreIsKeptNotRead) {
    prepare(StoreVariant::Modern);
    const std::string theirs = writePlainForms({{"theirs", "t", "t", "", "0", "0"}});
    test::writeBytes(dir_->file(kFormsFileName), theirs);
    auto run = start("old");
    EXPECT_EQ(run->storedPasswords.storeMode, kStoreModern);
    EXPECT_EQ(run->storedPasswords.entries(), sampleEntries());
    // Said at every start until it is gone: it may hold the passwords of before a switch.
    EXPECT_EQ(seam_.texts(), std::vector<std::string>{unusedFormsBesideModernText(dir_->file(kFormsFileName))});
    seam_.clear();
    ASSERT_TRUE(run->storedPasswords.persistStoredPasswords());
    EXPECT_EQ(readFileBytes(dir_->file(kFormsFileName)), theirs);
    ASSERT_TRUE(switchStoreVariant(*run, StoreVariant::Plain, {}));
    ASSERT_EQ(seam_.texts().size(), 1u);
    const std::string kept = test::keptBackupPath(seam_.texts()[0]);
    ASSERT_FALSE(kept.empty()) << seam_.texts()[0];
    EXPECT_EQ(readFileBytes(kept), theirs);
    EXPECT_EQ(start("")->storedPasswords.entries(), sampleEntries());
}

// A new password for forms.dat cut short between settings.dat and the rename: the new list waits
// complete in forms.dat.pending and is the one read; a pending file that does not open with the
// key of settings.dat (cut short before settings.dat) is not.
TEST_F(StoreVariantsTest, ANewCompatiblePasswordCutShortIsFinishedByTheNextSave) {
    prepare(StoreVariant::Compatible);
    const std::string oldForms = readFileBytes(dir_->file(kFormsFileName));
    const std::string pending = dir_->file(std::string(kFormsFileName) + ".pending");
    {
        auto run = start("old");
        ASSERT_TRUE(switchStoreVariant(*run, StoreVariant::Compatible, "new"));
        EXPECT_FALSE(fileExists(pending));
    }
    // As the files stand had the rename not happened.
    int cause = 0;
    ASSERT_TRUE(renameFile(dir_->file(kFormsFileName), pending, cause));
    test::writeBytes(dir_->file(kFormsFileName), oldForms);
    {
        auto run = start("new");
        EXPECT_EQ(run->storedPasswords.entries(), sampleEntries());
        ASSERT_TRUE(run->storedPasswords.persistStoredPasswords());
        EXPECT_FALSE(fileExists(pending));
    }
    EXPECT_EQ(start("new")->storedPasswords.entries(), sampleEntries());
    // A pending file of another key is left out.
    test::writeBytes(pending, std::string(64, 'x'));
    EXPECT_EQ(start("new")->storedPasswords.entries(), sampleEntries());
}

// The format of new encryptions decides the encrypted variant; a switch made while the store was
// locked is followed at the next unlock.
TEST_F(StoreVariantsTest, TheEncryptedVariantFollowsTheFormat) {
    prepare(StoreVariant::Plain);
    chooseFormat(EncryptionFormat::Modern);
    auto run = start("");
    ASSERT_TRUE(enableStoreEncryption(*run, "pw"));
    EXPECT_EQ(run->storedPasswords.storeMode, kStoreModern);
    chooseFormat(EncryptionFormat::Compatible);
    auto next = start("pw");
    ASSERT_TRUE(followEncryptionFormat(*next));
    EXPECT_EQ(next->storedPasswords.storeMode, kStoreEncrypted);
    auto last = start("pw");
    EXPECT_EQ(last->storedPasswords.storeMode, kStoreEncrypted);
    EXPECT_EQ(last->storedPasswords.entries(), sampleEntries());
    EXPECT_FALSE(fileExists(dir_->file(kModernFormsFileName)));
}

// forms.svk: a wrong password is told as today, damage as damage, and neither changes a file.
TEST_F(StoreVariantsTest, UnlockTellsWrongPasswordFromDamageAndChangesNothing) {
    prepare(StoreVariant::Modern);
    const std::string path = dir_->file(kModernFormsFileName);
    const std::string good = readFileBytes(path);
    {
        auto locked = start("", false);
        const auto before = files();
        EXPECT_EQ(locked->storedPasswords.openStore("wrong"), StoreUnlock::WrongPassword);
        EXPECT_TRUE(seam_.messages().empty());
        EXPECT_EQ(files(), before);
    }
    // One bit of every byte in turn: damage is told as damage, except in the salt, where a changed
    // byte cannot be told from a password change that was cut short (docs/stored-passwords.md).
    for (std::size_t byte = 0; byte < good.size(); ++byte) {
        SCOPED_TRACE(byte);
        std::string changed = good;
        changed[byte] = static_cast<char>(changed[byte] ^ (1 << (byte % 8)));
        test::writeBytes(path, changed);
        auto locked = start("", false);
        const auto before = files();
        seam_.clear();
        const bool inSalt = byte >= 20 && byte < 36;
        EXPECT_EQ(locked->storedPasswords.openStore("old"), inSalt ? StoreUnlock::WrongPassword : StoreUnlock::Failed);
        if (inSalt) {
            EXPECT_TRUE(seam_.messages().empty());
        } else {
            ASSERT_EQ(seam_.texts().size(), 1u);
            EXPECT_EQ(seam_.texts()[0].rfind("Password file has been corrupted: \"" + path + "\"", 0), 0u)
                << seam_.texts()[0];
        }
        EXPECT_TRUE(locked->storedPasswords.storeLocked);
        EXPECT_EQ(locked->storedPasswords.count(), 0);
        EXPECT_EQ(files(), before);
    }
}

// Locking forgets the key and the password; unlocking again costs a derivation and opens.
TEST_F(StoreVariantsTest, LockWipesTheModernKey) {
    prepare(StoreVariant::Modern);
    auto run = start("old");
    ASSERT_NE(run->storedPasswords.modernKey, nullptr);
    run->storedPasswords.lockStore();
    EXPECT_EQ(run->storedPasswords.modernKey, nullptr);
    EXPECT_TRUE(run->storedPasswords.storePassword.empty());
    EXPECT_EQ(run->storedPasswords.count(), 0);
    EXPECT_FALSE(run->storedPasswords.persistStoredPasswords());
    EXPECT_EQ(run->storedPasswords.openStore("old"), StoreUnlock::Unlocked);
    EXPECT_EQ(run->storedPasswords.entries(), sampleEntries());
}

}  // namespace
}  // namespace svk

namespace svk {
namespace {

// Every save of forms.svk counts its generation up, in the file and in the configuration's record:
// an older copy put back (a backup, the old password working again) is told and opened only when
// the user says so.
TEST_F(StoreVariantsTest, AnOlderFormsSvkIsReportedAndOpenedOnlyWhenConfirmed) {
    prepare(StoreVariant::Modern);
    const std::string path = dir_->file(kModernFormsFileName);
    const std::string backup = readFileBytes(path);
    {
        auto run = start("old");
        run->storedPasswords.append({"dave", "d", "d", "", "0", "0"});
        ASSERT_TRUE(run->storedPasswords.persistStoredPasswords());
        ASSERT_TRUE(switchStoreVariant(*run, StoreVariant::Modern, "new"));
    }
    test::writeBytes(path, backup);  // the copy from before, under the old password
    for (bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "confirmed" : "declined");
        auto run = start("", false);
        seam_.queueAnswer(confirm);
        EXPECT_EQ(run->storedPasswords.openStore("old"), confirm ? StoreUnlock::Unlocked : StoreUnlock::Failed);
        const auto asked = seam_.messages();
        ASSERT_EQ(asked.size(), confirm ? 1u : 2u);
        if (!confirm) {
            EXPECT_EQ(asked[1].text, olderModernFormsNotOpenedText(path));
        }
        EXPECT_TRUE(asked[0].question);
        EXPECT_NE(asked[0].text.find("is an older copy of the stored passwords (save 1, while save 3 was the last "
                                     "one here): was it restored from a backup?"),
                  std::string::npos)
            << asked[0].text;
        EXPECT_EQ(run->storedPasswords.storeLocked, !confirm);
        seam_.clear();
        if (!confirm) {
            EXPECT_EQ(readFileBytes(path), backup) << "declined: nothing is written";
            continue;
        }
        EXPECT_EQ(run->storedPasswords.entries(), sampleEntries());
        // Saved again, it is the newest: opened without a question.
        ASSERT_TRUE(run->storedPasswords.persistStoredPasswords());
        auto again = start("old");
        EXPECT_TRUE(seam_.messages().empty());
        EXPECT_EQ(again->storedPasswords.entries(), sampleEntries());
    }
}

// A damaged record of the key (its check, its salt) never turns the right password into a wrong
// one: the file opens, the damage is told, and the record is written again.
TEST_F(StoreVariantsTest, ADamagedKeyRecordReadsAsDamageNotAsAWrongPassword) {
    const struct {
        const char* what;
        std::size_t digit;  // within "HEADER:CHECK"
    } damages[] = {{"the key check", 72 + 1 + 5}, {"the salt", 2 * 20 + 3}};
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.what);
        dir_ = std::make_unique<test::TempDir>();
        prepare(StoreVariant::Modern);
        AppConfig config;
        ASSERT_EQ(config.load(appConfigPath(dir_->path())), 0);
        std::string record = *config.get(kStoredPasswordsKeyRecordKey);
        record[damage.digit] = record[damage.digit] == '0' ? '1' : '0';
        config.set(kStoredPasswordsKeyRecordKey, record);
        ASSERT_EQ(config.save(appConfigPath(dir_->path())), 0);
        auto run = start("", false);
        EXPECT_EQ(run->storedPasswords.openStore("wrong"), StoreUnlock::WrongPassword);
        EXPECT_EQ(run->storedPasswords.openStore("old"), StoreUnlock::Unlocked);
        EXPECT_EQ(run->storedPasswords.entries(), sampleEntries());
        EXPECT_EQ(seam_.texts(), std::vector<std::string>{damagedModernRecordText(dir_->path(), 0)});
        seam_.clear();
        auto again = start("old");
        EXPECT_TRUE(seam_.messages().empty()) << "the record is whole again";
    }
}

}  // namespace
}  // namespace svk
