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
#include "tests/store/store_fixtures.h"
#include "tests/support/recording_seam.h"
#include "tests/support/test_paths.h"

namespace svk {
namespace {

using test::readFileBytes;

constexpr ModernParameters kCheap{kModernWriterParameters.chunkExponent, 1, 8, 1};

const char* nameOf(StoreVariant v) {
    switch (v) {
    case StoreVariant::Plain:
        return "plain";
    case StoreVariant::Compatible:
        return "compatible";
    default:
        return "modern";
    }
}

std::vector<StoredPassword> sampleEntries() {
    const std::string same(64, 's');
    return {{"alice", same, same, "http://a", "1", "0"},
            {"bob", same, same, "", "0", "1"},
            {"carol", "enc |||||||", "dec", "http://c", "0", "0"}};
}

class StoreVariantsTest : public ::testing::Test {
protected:
    // The program's start on the folder, as far as the stores go; opened with `password` when
    // encrypted. Null (with a failure) when it does not open.
    std::unique_ptr<AppSettings> start(const std::string& password, bool open = true) {
        auto s = std::make_unique<AppSettings>();
        s->setDataFolder(dir_->path());
        s->loadSettings();
        s->storedPasswords.modernParameters = kCheap;
        s->storedPasswords.decideStoreMode();
        if (s->storedPasswords.storeMode == kStorePlain) {
            s->storedPasswords.loadStoredPasswords(s->storePath);
        } else if (open) {
            EXPECT_EQ(s->storedPasswords.openStore(password), StoreUnlock::Unlocked) << "password " << password;
        }
        return s;
    }
    // A start that opens with the first of `passwords` that does; null when none does.
    std::unique_ptr<AppSettings> startWithEither(const std::vector<std::string>& passwords) {
        for (const std::string& password : passwords) {
            auto s = start(password, false);
            StoredPasswordList& list = s->storedPasswords;
            if (!list.encrypted() || list.openStore(password) == StoreUnlock::Unlocked) return s;
        }
        return nullptr;
    }
    void chooseFormat(EncryptionFormat format) {
        AppConfig config;
        ASSERT_EQ(config.load(appConfigPath(dir_->path())), 0);
        chooseEncryptionFormat(config, format);
        ASSERT_EQ(config.save(appConfigPath(dir_->path())), 0);
    }
    // A folder whose list is in `variant` under "old".
    void prepare(StoreVariant variant) {
        auto s = start("");
        for (const StoredPassword& e : sampleEntries()) s->storedPasswords.append(e);
        ASSERT_TRUE(s->saveSettings());
        ASSERT_TRUE(s->storedPasswords.persistStoredPasswords());
        if (variant != StoreVariant::Plain) {
            ASSERT_TRUE(switchStoreVariant(*s, variant, "old"));
        }
        seam_.clear();
    }
    // What is on disk: every file of the folder.
    std::map<std::string, std::string> files() {
        std::map<std::string, std::string> out;
        for (const std::string& name : test::folderEntries(dir_->path()))
            if (name != "forms.dat.lock") out[name] = readFileBytes(dir_->file(name));
        return out;
    }

    std::unique_ptr<test::TempDir> dir_ = std::make_unique<test::TempDir>();
    test::RecordingSeam seam_;
};

struct Transition {
    StoreVariant from;
    StoreVariant to;
    const char* password;  // the new store password; empty: the one in use
};

const Transition kTransitions[] = {
    {StoreVariant::Plain, StoreVariant::Compatible, "new"},
    {StoreVariant::Plain, StoreVariant::Modern, "new"},
    {StoreVariant::Compatible, StoreVariant::Plain, ""},
    {StoreVariant::Compatible, StoreVariant::Modern, ""},
    {StoreVariant::Compatible, StoreVariant::Modern, "new"},
    {StoreVariant::Compatible, StoreVariant::Compatible, "new"},
    {StoreVariant::Modern, StoreVariant::Plain, ""},
    {StoreVariant::Modern, StoreVariant::Compatible, ""},
    {StoreVariant::Modern, StoreVariant::Compatible, "new"},
    {StoreVariant::Modern, StoreVariant::Modern, "new"},
};

// Each transition once whole, then with its first, second, ... write failing, once (a passing
// fault: the switch undoes what it wrote) or for good (a full disk: nothing can be undone). A
// failed switch leaves the run in the old variant; a fresh start opens every entry, with the old
// password or, where the failure struck after the new one was in force on disk, the new one; and
// the run's next save opens as well.
TEST_F(StoreVariantsTest, NoTransitionLosesAnEntryWhicheverWriteFails) {
    for (const Transition& t : kTransitions) {
        for (bool once : {true, false}) {
            for (int succeeding = 0;; ++succeeding) {
                SCOPED_TRACE(std::string(nameOf(t.from)) + " to " + nameOf(t.to) + " with \"" + t.password +
                             "\", writes before the failure: " + std::to_string(succeeding) +
                             (once ? ", failing once" : ", failing for good"));
                dir_ = std::make_unique<test::TempDir>();
                prepare(t.from);
                auto run = start("old");
                bool switched = false;
                int failures = 0;
                {
                    AtomicWriteFailureForTests failing(succeeding, ENOSPC, once);
                    switched = switchStoreVariant(*run, t.to, t.password);
                    failures = failing.failures();
                }
                const std::string newPassword = t.password[0] != '\0' ? t.password : "old";
                const StoreVariant expected = switched ? t.to : t.from;
                EXPECT_EQ(storeVariantOf(run->storedPasswords), expected);
                if (!switched) {
                    EXPECT_FALSE(seam_.messages().empty()) << "a failure is reported";
                }
                // A switch undone (or done) completely leaves one password in force.
                const bool clean = once || failures == 0;
                std::vector<std::string> passwords{switched ? newPassword : "old"};
                if (!clean) passwords = {"old", newPassword};
                auto after = startWithEither(passwords);
                ASSERT_NE(after, nullptr) << "no password opens the list";
                if (clean) {
                    EXPECT_EQ(storeVariantOf(after->storedPasswords), expected);
                }
                EXPECT_EQ(after->storedPasswords.entries(), sampleEntries());
                // The run goes on saving in its variant, and what it saves opens.
                run->storedPasswords.append({"dave", "d", "d", "", "0", "0"});
                ASSERT_TRUE(run->saveSettings());
                ASSERT_TRUE(run->storedPasswords.persistStoredPasswords());
                after = startWithEither({switched ? newPassword : "old"});
                ASSERT_NE(after, nullptr) << "no password opens the list";
                EXPECT_EQ(after->storedPasswords.count(), 4);
                // Only the file of the variant in force holds the list once the switch is done.
                if (switched && failures == 0) {
                    EXPECT_EQ(fileExists(dir_->file(kModernFormsFileName)), expected == StoreVariant::Modern);
                    EXPECT_EQ(fileExists(dir_->file(kFormsFileName)), expected != StoreVariant::Modern);
                }
                seam_.clear();
                if (failures == 0) break;  // the whole switch ran
            }
        }
    }
}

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
