// Switching the encrypted variant of forms.dat on, to a new password, and off again.
#include <gtest/gtest.h>

#include <set>

#include "store/app_settings.h"
#include "store/forms_file.h"
#include "store/store_encryption.h"
#include "tests/store/store_fixtures.h"
#include "tests/support/recording_seam.h"
#include "tests/support/test_paths.h"

namespace svk {
namespace {

using test::readFileBytes;

// Tests that enableStoreEncryption and disableStoreEncryption switch forms.dat between its plain
// and encrypted variants. SetUp saves settings and two plain entries on a temporary folder, and
// restart() builds a new AppSettings on the same folder to show what the next run finds. After
// restart the encrypted store stays locked until unlockStore gets the exact password. A new
// password draws new salts, and a locked store refuses both switches. Disabling brings back a
// complete plain file. A switch that fails, or that the encrypted variant would alter, leaves both
// files and the run as they were. A last test checks the range of makeStoreSalt and makeStoreSeed.
class StoreEncryptionTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings_.setDataFolder(dir_.path());
        settings_.loadSettings();
        settings_.storedPasswords.decideStoreMode();
        // Alice's password for encryption holds a blank and seven bars, one bar short of the run
        // the encrypted check refuses.
        settings_.storedPasswords.append({"alice", "enc ||||||| pass", "dec", "http://a", "1", "0"});
        settings_.storedPasswords.append({"bob", "same", "same", "", "0", "1"});
        ASSERT_TRUE(settings_.saveSettings());
        ASSERT_TRUE(settings_.storedPasswords.persistStoredPasswords());
    }
    // A fresh start of the program on the same folder, as far as the stores go.
    std::unique_ptr<AppSettings> restart() {
        auto next = std::make_unique<AppSettings>();
        next->setDataFolder(dir_.path());
        EXPECT_TRUE(next->loadSettings());
        next->storedPasswords.decideStoreMode();
        // Only the plain variant is loaded here; an encrypted store stays locked until
        // unlockStore.
        if (next->storedPasswords.storeMode == kStorePlain)
            next->storedPasswords.loadStoredPasswords(next->storePath);
        return next;
    }
    // Both variants keep every byte of the entries.
    std::vector<StoredPassword> savedEntries() const { return settings_.storedPasswords.entries(); }
    test::TempDir dir_;
    test::RecordingSeam seam_;
    AppSettings settings_;
};

TEST_F(StoreEncryptionTest, EnabledStoreOpensWithThatPasswordOnly) {
    ASSERT_TRUE(enableStoreEncryption(settings_, "store secret"));
    EXPECT_TRUE(seam_.messages().empty());
    EXPECT_EQ(settings_.storedPasswords.storeMode, kStoreEncrypted);
    EXPECT_FALSE(settings_.storedPasswords.storeLocked);
    const std::string file = readFileBytes(settings_.storePath);
    // The encrypted file is a whole number of 32-byte blocks and does not show the entries as
    // text.
    EXPECT_EQ(file.size() % 32, 0u);
    EXPECT_EQ(file.find("alice"), std::string::npos);
    EXPECT_NE(file.substr(0, 35), std::string(kFormsHeader));

    auto next = restart();
    EXPECT_TRUE(next->encryptStoredPasswords);
    // The new run reads a 64-character verifier, three different 16-character salts and seeds no
    // greater than 32767.
    EXPECT_EQ(next->storeVerifier.size(), 64u);
    std::set<std::string> salts{next->storeSalt1, next->storeSalt2, next->storeSalt3};
    EXPECT_EQ(salts.size(), 3u);
    for (const std::string& salt : salts) EXPECT_EQ(salt.size(), 16u);
    for (std::uint32_t seed : {next->storeSeed1, next->storeSeed2, next->storeSeed3}) EXPECT_LE(seed, 32767u);
    EXPECT_TRUE(next->storedPasswords.storeLocked);
    // A trailing blank makes the password wrong, and the store stays locked.
    EXPECT_FALSE(next->storedPasswords.unlockStore("store secret "));
    ASSERT_TRUE(next->storedPasswords.unlockStore("store secret"));
    EXPECT_EQ(next->storedPasswords.entries(), savedEntries());
}

TEST_F(StoreEncryptionTest, NewPasswordReplacesTheOldAndDrawsNewSalts) {
    ASSERT_TRUE(enableStoreEncryption(settings_, "first"));
    const std::string firstSalt = settings_.storeSalt1;
    // Enabling again on the unlocked run replaces the password.
    ASSERT_TRUE(enableStoreEncryption(settings_, "second"));
    EXPECT_NE(settings_.storeSalt1, firstSalt);
    auto next = restart();
    EXPECT_FALSE(next->storedPasswords.unlockStore("first"));
    ASSERT_TRUE(next->storedPasswords.unlockStore("second"));
    // The entries survive the change of password; both come back.
    EXPECT_EQ(next->storedPasswords.count(), 2);
}

TEST_F(StoreEncryptionTest, LockedStoreCannotChangeItsVariant) {
    ASSERT_TRUE(enableStoreEncryption(settings_, "secret"));
    auto next = restart();
    const std::string settingsBefore = readFileBytes(next->settingsPath());
    const std::string formsBefore = readFileBytes(next->storePath);
    // Both switches are refused while the store is locked, each with a message, and neither file
    // changes.
    EXPECT_FALSE(enableStoreEncryption(*next, "other"));
    EXPECT_FALSE(disableStoreEncryption(*next));
    ASSERT_EQ(seam_.texts().size(), 2u);
    EXPECT_EQ(seam_.texts()[0], "To change or disable password you need to unlock Stored Passwords");
    EXPECT_EQ(readFileBytes(next->settingsPath()), settingsBefore);
    EXPECT_EQ(readFileBytes(next->storePath), formsBefore);
}

TEST_F(StoreEncryptionTest, DisablingWritesThePlainVariantAgain) {
    ASSERT_TRUE(enableStoreEncryption(settings_, "secret"));
    auto unlocked = restart();
    ASSERT_TRUE(unlocked->storedPasswords.unlockStore("secret"));
    // The store is unlocked first, because a locked one cannot be switched.
    ASSERT_TRUE(disableStoreEncryption(*unlocked));
    EXPECT_EQ(unlocked->storedPasswords.storeMode, kStorePlain);
    auto next = restart();
    EXPECT_FALSE(next->encryptStoredPasswords);
    EXPECT_FALSE(next->storedPasswords.storeLocked);
    EXPECT_EQ(next->storedPasswords.entries(), savedEntries());
    // The plain file is read back as complete, not cut short.
    EXPECT_EQ(readPlainForms(readFileBytes(next->storePath)).status, FormsReadStatus::Complete);
}

TEST_F(StoreEncryptionTest, FailedSwitchLeavesBothFilesAndTheRunAsTheyWere) {
    const std::string settingsBefore = readFileBytes(settings_.settingsPath());
    const std::string formsBefore = readFileBytes(settings_.storePath);
    {
        // settings.dat would need at least 140 bytes, so under a 100-byte limit its write fails.
        test::FileSizeLimit limit(100);  // settings.dat would be 140 bytes and more
        EXPECT_FALSE(enableStoreEncryption(settings_, "secret"));
    }
    EXPECT_FALSE(seam_.messages().empty());
    // The run keeps the plain settings: no salt, still plain, and both files byte for byte as
    // before.
    EXPECT_FALSE(settings_.encryptStoredPasswords);
    EXPECT_TRUE(settings_.storeSalt1.empty());
    EXPECT_EQ(settings_.storedPasswords.storeMode, kStorePlain);
    EXPECT_EQ(readFileBytes(settings_.settingsPath()), settingsBefore);
    EXPECT_EQ(readFileBytes(settings_.storePath), formsBefore);
    // The list is still saved plain afterwards.
    ASSERT_TRUE(settings_.storedPasswords.persistStoredPasswords());
    EXPECT_EQ(readFileBytes(settings_.storePath), formsBefore);
}

TEST_F(StoreEncryptionTest, AListTheEncryptedVariantWouldChangeStaysPlain) {
    // The separator, as an older plain file may hold it: encrypted, it would come back shorter.
    StoredPassword alice = settings_.storedPasswords.at(0);
    // Eight bars, which the plain variant keeps but the encrypted check refuses.
    alice.encryptionPassword = "enc |||||||| pass";
    settings_.storedPasswords.replace(0, alice);
    ASSERT_TRUE(settings_.storedPasswords.persistStoredPasswords());
    const std::string settingsBefore = readFileBytes(settings_.settingsPath());
    const std::string formsBefore = readFileBytes(settings_.storePath);
    // Enabling is refused with a message naming row 1, and nothing is switched or written.
    EXPECT_FALSE(enableStoreEncryption(settings_, "secret"));
    ASSERT_EQ(seam_.texts().size(), 1u);
    EXPECT_EQ(seam_.texts()[0].rfind("The stored passwords were not saved: the password for encryption in row 1 "
                                     "holds a blank followed by eight vertical bars",
                                     0),
              0u)
        << seam_.texts()[0];
    EXPECT_FALSE(settings_.encryptStoredPasswords);
    EXPECT_EQ(settings_.storedPasswords.storeMode, kStorePlain);
    EXPECT_EQ(readFileBytes(settings_.settingsPath()), settingsBefore);
    EXPECT_EQ(readFileBytes(settings_.storePath), formsBefore);
    // The plain file still gives back the eight bars after a restart.
    EXPECT_EQ(restart()->storedPasswords.at(0).encryptionPassword, "enc |||||||| pass");
}

TEST(StoreSalts, SaltsAndSeedsVaryAndStayInRange) {
    std::set<std::string> salts;
    for (int i = 0; i < 50; ++i) {
        // value() throws if no salt is drawn, which fails the test.
        std::string salt = makeStoreSalt().value();
        ASSERT_EQ(salt.size(), 16u);
        // The cast to unsigned char keeps std::isalnum defined for bytes above 127.
        for (char c : salt) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << salt;
        salts.insert(salt);
        EXPECT_LE(makeStoreSeed().value(), 32767u);
    }
    // All 50 salts differ.
    EXPECT_EQ(salts.size(), 50u);
}

}  // namespace
}  // namespace svk
