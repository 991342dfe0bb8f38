// Every switch of the stored passwords and every new store password, struck at each step that
// changes a file: a fault that passes, a fault that stays (a full disk), a kill -9. Whatever
// happens, a fresh start opens the list with the old or the new password, finds every entry, and
// finds no file with the old content and no file of an unfinished write. A configuration that
// cannot be read stops a switch before anything is written; leftovers of cut-short writes go at
// the next start; the variant never changes behind the user's back.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>

#include "platform/core/file_step_faults.h"
#include "store/app_config.h"
#include "store/forms_file.h"
#include "store/store_config.h"
#include "store/store_transaction.h"
#include "tests/store/store_switch_fixture.h"

namespace svk {
namespace {

using test::kTransitions;
using test::nameOf;
using test::readFileBytes;
using test::sampleEntries;
using test::Transition;
using Strike = FileStepFaultForTests::Strike;

std::string describe(const Transition& t) {
    return std::string(nameOf(t.from)) + " to " + nameOf(t.to) + " with \"" + t.password + "\"";
}

class StoreSwitchFaultsTest : public test::StoreVariantsTest {
protected:
    // The regular files of the folder and their bytes (the lock file aside).
    std::map<std::string, std::string> regularFiles() {
        std::map<std::string, std::string> out;
        for (const std::string& name : test::folderEntries(dir_->path())) {
            if (name == kDataFolderLockName || !std::filesystem::is_regular_file(dir_->file(name))) continue;
            out[name] = readFileBytes(dir_->file(name));
        }
        return out;
    }
    // A folder whose list is in `variant` under "old", made once per variant and copied after
    // that (a switch's writes are flushed to the disk one by one, which is slow).
    void prepareCopy(StoreVariant variant) {
        auto& saved = prepared_[static_cast<int>(variant)];
        if (saved.empty()) {
            dir_ = std::make_unique<test::TempDir>();
            prepare(variant);
            saved = regularFiles();
        }
        dir_ = std::make_unique<test::TempDir>();
        for (const auto& [name, bytes] : saved) test::writeBytes(dir_->file(name), bytes);
    }
    // A fresh start opens the list in `variant` with `password`, every entry, and the folder holds
    // the files of that variant and nothing else of ours.
    void expectSettledIn(StoreVariant variant, const std::string& password,
                         const std::vector<StoredPassword>& entries = sampleEntries()) {
        auto after = start(password, false);
        StoredPasswordList& list = after->storedPasswords;
        EXPECT_EQ(storeVariantOf(list), variant);
        if (list.encrypted()) {
            ASSERT_EQ(list.openStore(password), StoreUnlock::Unlocked) << "password " << password;
        }
        EXPECT_EQ(list.entries(), entries);
        std::set<std::string> names;
        for (const std::string& name : test::folderEntries(dir_->path()))
            if (name != kDataFolderLockName && name != kAppConfigFileName) names.insert(name);
        const std::string formsFile = variant == StoreVariant::Modern ? kModernFormsFileName : kFormsFileName;
        EXPECT_EQ(names, (std::set<std::string>{kSettingsFileName, formsFile}));
    }
    // Which of the two states a fresh start finds (the old one tried first).
    void expectOldOrNew(const Transition& t) {
        const std::string newPassword = t.password[0] != '\0' ? t.password : "old";
        auto probe = start("", false);
        const StoreVariant found = storeVariantOf(probe->storedPasswords);
        probe.reset();
        bool opensOld = found == t.from;
        if (opensOld && found != StoreVariant::Plain) {
            auto tryOld = start("", false);
            opensOld = tryOld->storedPasswords.openStore("old") == StoreUnlock::Unlocked;
        }
        if (opensOld) {
            expectSettledIn(t.from, "old");
        } else {
            expectSettledIn(t.to, newPassword);
        }
    }

    std::map<std::string, std::string> prepared_[3];
};

// A fault at each step, passing or for good: a failed switch is reported and leaves the run and
// the files in the old state (at once, or before anything else is saved); a switch reported done is
// in the new one. The run then goes on saving in its variant.
TEST_F(StoreSwitchFaultsTest, AFaultAtAnyStepLeavesTheOldStateOrTheNew) {
    for (const Transition& t : kTransitions) {
        for (Strike strike : {Strike::Once, Strike::ForGood}) {
            for (int passing = 0;; ++passing) {
                SCOPED_TRACE(describe(t) + ", steps before the fault: " + std::to_string(passing) +
                             (strike == Strike::Once ? ", failing once" : ", failing for good"));
                prepareCopy(t.from);
                auto run = start("old");
                bool switched = false;
                int failures = 0;
                {
                    FileStepFaultForTests fault(passing, strike, ENOSPC);
                    switched = switchStoreVariant(*run, t.to, t.password);
                    failures = fault.failures();
                }
                const std::string newPassword = t.password[0] != '\0' ? t.password : "old";
                EXPECT_EQ(storeVariantOf(run->storedPasswords), switched ? t.to : t.from);
                if (!switched) {
                    EXPECT_FALSE(seam_.messages().empty()) << "a failure is reported";
                }
                seam_.clear();
                // The run's next save settles what the fault left, then saves in the run's variant.
                const StoredPassword dave{"dave", "d", "d", "", "0", "0"};
                run->storedPasswords.append(dave);
                ASSERT_TRUE(run->saveSettings());
                ASSERT_TRUE(run->storedPasswords.persistStoredPasswords());
                run.reset();
                std::vector<StoredPassword> withDave = sampleEntries();
                withDave.push_back(dave);
                expectSettledIn(switched ? t.to : t.from, switched ? newPassword : "old", withDave);
                seam_.clear();
                if (failures == 0) break;  // the whole switch ran
            }
        }
    }
}

// A kill -9 at each step: a child process runs the switch and is killed before its n-th step.
// The next start finds the old state or the new one, whole, and nothing else.
TEST_F(StoreSwitchFaultsTest, AKillAtAnyStepLeavesTheOldStateOrTheNew) {
    for (const Transition& t : kTransitions) {
        for (int passing = 0;; ++passing) {
            SCOPED_TRACE(describe(t) + ", killed after " + std::to_string(passing) + " steps");
            prepareCopy(t.from);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                auto run = start("old");
                FileStepFaultForTests kill(passing, Strike::Kill);
                ::_exit(switchStoreVariant(*run, t.to, t.password) ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
            if (!killed) {
                ASSERT_TRUE(WIFEXITED(status));
                EXPECT_EQ(WEXITSTATUS(status), 0) << "the switch runs whole without a kill";
            }
            expectOldOrNew(t);
            seam_.clear();
            if (!killed) break;
        }
    }
}

// The configuration holds lines of other programs and, for forms.svk, the key record: one that
// cannot be read (a folder in its place, a file over the limit) stops every switch before a file is
// written, with a message that names it and says why.
TEST_F(StoreSwitchFaultsTest, AnUnreadableConfigurationStopsTheSwitchBeforeAnythingIsWritten) {
    struct Damage {
        const char* what;
        void (*make)(const std::string& path);
        const char* reason;
    };
    const Damage damages[] = {
        {"a folder in its place",
         [](const std::string& path) {
             std::filesystem::remove(path);
             std::filesystem::create_directory(path);
         },
         "Is a directory (error 21)"},
        {"over 1 MiB",
         [](const std::string& path) {
             std::string text = std::filesystem::exists(path) ? readFileBytes(path) : std::string();
             text += "# " + std::string(kMaxAppConfigSize, 'x') + "\n";
             test::writeBytes(path, text);
         },
         "File too large (error 27)"},
    };
    for (const Damage& damage : damages) {
        for (const Transition& t : kTransitions) {
            SCOPED_TRACE(describe(t) + ", configuration " + damage.what);
            dir_ = std::make_unique<test::TempDir>();
            prepare(t.from);
            const std::string config = appConfigPath(dir_->path());
            damage.make(config);
            auto run = start("old");
            seam_.clear();
            const auto before = regularFiles();
            EXPECT_FALSE(switchStoreVariant(*run, t.to, t.password));
            ASSERT_EQ(seam_.texts().size(), 1u);
            EXPECT_EQ(seam_.texts()[0], "The stored passwords were not switched: \"" + config +
                                            "\" could not be read: " + damage.reason + ". Nothing was written.");
            EXPECT_EQ(regularFiles(), before);
            EXPECT_EQ(storeVariantOf(run->storedPasswords), t.from);
            EXPECT_EQ(run->storedPasswords.entries(), sampleEntries());
            seam_.clear();
        }
    }
}

// settings.dat alone: an unreadable configuration that needs no change does not stop the save;
// one that would need the start-up password's verifier stops it before settings.dat changes.
TEST_F(StoreSwitchFaultsTest, SavingSettingsTouchesTheConfigurationOnlyForAChange) {
    prepare(StoreVariant::Compatible);
    const std::string config = appConfigPath(dir_->path());
    std::filesystem::create_directory(config);
    auto run = start("old");
    run->defaultPasses = 7;
    EXPECT_TRUE(run->saveSettings());
    EXPECT_TRUE(seam_.texts().empty());
    EXPECT_EQ(start("old")->defaultPasses, 7u);

    const std::string settingsBefore = readFileBytes(dir_->file(kSettingsFileName));
    run->verifierParameters = test::kCheap;
    run->protectVerifier = "argon2id:1:8:1:00:00";  // a verifier the configuration would have to hold
    run->defaultPasses = 3;
    EXPECT_FALSE(run->saveSettings());
    ASSERT_EQ(seam_.texts().size(), 1u);
    EXPECT_EQ(seam_.texts()[0], "The settings were not saved: \"" + config +
                                    "\" could not be read: Is a directory (error 21). Nothing was written.");
    EXPECT_EQ(readFileBytes(dir_->file(kSettingsFileName)), settingsBefore);
}

// The temporary files of atomic writes cut short (plain text among them, after a killed switch to
// plain) and the second names of a cut-short change go at the next start; look-alikes stay.
TEST_F(StoreSwitchFaultsTest, LeftoversOfCutShortWritesGoAtTheNextStart) {
    prepare(StoreVariant::Compatible);
    const auto kept = regularFiles();
    const std::string plain = writePlainForms(sampleEntries());
    const std::vector<std::string> leftovers{".forms.dat.Ab12Cd", ".settings.dat.XyZ123", ".forms.svk.QQQQQQ",
                                             ".Silvervaultkeeperstudio.conf.abcdef", "forms.dat.old",
                                             "forms.svk.new", "settings.dat.new", ".stored-passwords.journal.a1b2c3"};
    const std::vector<std::string> lookAlikes{".forms.dat.toolong1", "forms.dat.bak", ".forms.dat.ab-cde",
                                              "notes.old"};
    for (const std::string& name : leftovers) test::writeBytes(dir_->file(name), plain);
    for (const std::string& name : lookAlikes) test::writeBytes(dir_->file(name), "theirs");
    auto run = start("old");
    EXPECT_EQ(run->storedPasswords.entries(), sampleEntries());
    for (const std::string& name : leftovers) EXPECT_FALSE(fileExists(dir_->file(name))) << name;
    for (const std::string& name : lookAlikes) EXPECT_TRUE(fileExists(dir_->file(name))) << name;
    for (const auto& [name, bytes] : kept) EXPECT_EQ(readFileBytes(dir_->file(name)), bytes) << name;
}

// A journal that is not ours (edited, or naming a file outside the stores) is never acted on.
TEST_F(StoreSwitchFaultsTest, AForeignJournalIsLeftAloneAndReported) {
    prepare(StoreVariant::Compatible);
    const auto before = regularFiles();
    const std::string journal = dir_->file(kStoreJournalName);
    for (const std::string& text : {std::string("something else\nremove forms.dat\n"),
                                   std::string("Silvervaultkeeperstudio stored passwords change 1\nremove ../x\n"),
                                   std::string("Silvervaultkeeperstudio stored passwords change 1\nremove forms.dat")}) {
        SCOPED_TRACE(text);
        test::writeBytes(journal, text);
        auto run = start("old");
        EXPECT_EQ(run->storedPasswords.entries(), sampleEntries());
        ASSERT_EQ(seam_.texts().size(), 1u);
        EXPECT_EQ(seam_.texts()[0], "\"" + journal +
                                        "\" is not a journal of this program; it was left as it is. Remove it by "
                                        "hand.");
        auto now = regularFiles();
        now.erase(kStoreJournalName);
        EXPECT_EQ(now, before);
        seam_.clear();
    }
}

// The variant changes only at the user's request: neither an unlock nor a configuration edited
// to the other format switches it; the difference is told, and the switch made when asked.
TEST_F(StoreSwitchFaultsTest, AnotherFormatInTheConfigurationSwitchesNothingUntilAsked) {
    for (StoreVariant from : {StoreVariant::Compatible, StoreVariant::Modern}) {
        SCOPED_TRACE(nameOf(from));
        dir_ = std::make_unique<test::TempDir>();
        prepare(from);
        chooseFormat(from == StoreVariant::Modern ? EncryptionFormat::Compatible : EncryptionFormat::Modern);
        const auto before = regularFiles();
        auto run = start("old");
        EXPECT_EQ(storeVariantOf(run->storedPasswords), from);
        EXPECT_TRUE(storeVariantDiffersFromFormat(*run));
        ASSERT_TRUE(run->storedPasswords.persistStoredPasswords());
        run->storedPasswords.lockStore();
        ASSERT_EQ(run->storedPasswords.openStore("old"), StoreUnlock::Unlocked);
        EXPECT_EQ(storeVariantOf(run->storedPasswords), from);
        auto now = regularFiles();
        EXPECT_EQ(now.count(kModernFormsFileName), before.count(kModernFormsFileName));
        EXPECT_EQ(now.count(kFormsFileName), before.count(kFormsFileName));
        // Asked: it follows.
        ASSERT_TRUE(followEncryptionFormat(*run));
        EXPECT_FALSE(storeVariantDiffersFromFormat(*run));
        run.reset();
        expectSettledIn(from == StoreVariant::Modern ? StoreVariant::Compatible
                                                           : StoreVariant::Modern,
                        "old");
        seam_.clear();
    }
}

}  // namespace
}  // namespace svk

namespace svk {
namespace {

// The size check weighs what will be written, the sealed forms.svk with its header, tags and
// padding, not the list: a list that fits the limit as forms.dat but not as forms.svk is refused
// before anything is written; forms.svk exactly at the limit is written.
TEST_F(StoreSwitchFaultsTest, TheSizeLimitWeighsTheFileThatWillBeWritten) {
    prepare(StoreVariant::Modern);
    const std::string svk = dir_->file(kModernFormsFileName);
    const std::uint64_t sealed = readFileBytes(svk).size();
    for (std::uint64_t limit : {sealed, sealed - 1}) {
        SCOPED_TRACE(limit);
        auto run = start("old");
        seam_.clear();
        run->storedPasswords.formsSizeLimit = limit;
        const auto before = regularFiles();
        const bool fits = limit >= sealed;
        EXPECT_EQ(run->storedPasswords.persistStoredPasswords(), fits);
        if (!fits) {
            EXPECT_EQ(seam_.texts(), std::vector<std::string>{"The stored passwords were not saved: forms.svk would take " +
                                                              std::to_string(sealed) + " bytes, more than the " +
                                                              std::to_string(limit) + " bytes that are read back."});
            EXPECT_EQ(regularFiles(), before);
        }
        seam_.clear();
    }
    // From plain: forms.dat fits, forms.svk would not.
    dir_ = std::make_unique<test::TempDir>();
    prepare(StoreVariant::Plain);
    auto run = start("");
    const std::uint64_t plain = readFileBytes(dir_->file(kFormsFileName)).size();
    run->storedPasswords.formsSizeLimit = plain + 64;
    const auto before = regularFiles();
    EXPECT_FALSE(switchStoreVariant(*run, StoreVariant::Modern, "new"));
    ASSERT_EQ(seam_.texts().size(), 1u);
    EXPECT_EQ(seam_.texts()[0].rfind("The stored passwords were not saved: forms.svk would take ", 0), 0u)
        << seam_.texts()[0];
    EXPECT_EQ(regularFiles(), before);
    EXPECT_EQ(storeVariantOf(run->storedPasswords), StoreVariant::Plain);
}

}  // namespace
}  // namespace svk
