#pragma once
// The store-switch tests' fixture: a data folder prepared in each variant of the stored passwords,
// the program's start on it, and the transitions between the variants.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/files.h"
#include "store/app_settings.h"
#include "store/encryption_format.h"
#include "store/store_encryption.h"
#include "tests/store/store_fixtures.h"
#include "tests/support/recording_seam.h"
#include "tests/support/test_paths.h"

namespace svk::test {

inline constexpr ModernParameters kCheap{kModernWriterParameters.chunkExponent, 1, 8, 1};

inline const char* nameOf(StoreVariant v) {
    switch (v) {
    case StoreVariant::Plain:
        return "plain";
    case StoreVariant::Compatible:
        return "compatible";
    default:
        return "modern";
    }
}

inline std::vector<StoredPassword> sampleEntries() {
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

inline const Transition kTransitions[] = {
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

}  // namespace svk::test
