// settings.dat: the layout byte for byte, AppSettings' load and save, damaged and hostile files.
#include <gtest/gtest.h>

#include <filesystem>

#include "cipher/sha256.h"
#include "store/app_settings.h"
#include "store/settings_file.h"
#include "tests/store/store_fixtures.h"
#include "tests/support/recording_seam.h"
#include "tests/support/test_paths.h"

namespace svk {
namespace {

using test::fromHex;
using test::readFileBytes;
using test::storeVectorBytes;
using test::storeVectorRecord;

// Each test reads and writes settings.dat in its own temporary folder, and the seam collects what
// loadSettings and saveSettings report.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override { settings_.setDataFolder(dir_.path() + "/"); }
    std::string path() const { return dir_.file("settings.dat"); }
    test::TempDir dir_;
    test::RecordingSeam seam_;
    AppSettings settings_;
};

// The default PersistedSettings must serialise to exactly the 140 bytes of the stored vector,
// whose first 41 bytes are the header text and its terminating zero.
TEST(SettingsLayout, DefaultsAre140BytesAsTheVector) {
    PersistedSettings defaults;
    std::string bytes = writeSettingsBytes(defaults);
    EXPECT_EQ(bytes.size(), 140u);
    EXPECT_EQ(test::toHex(bytes), test::toHex(storeVectorBytes("settings_defaults.dat")));
    EXPECT_EQ(bytes.substr(0, 41), std::string("Silvervaultkeeperstudio settings.dat 3.0") + '\0');
    // The default hot keys are Ctrl with the digits 1 to 4.
    EXPECT_EQ(defaults.hotKeyEncryptReplace, 3211266u);
    EXPECT_EQ(defaults.hotKeyDecryptReplace, 3276802u);
    EXPECT_EQ(defaults.hotKeyEncryptCopy, 3342338u);
    EXPECT_EQ(defaults.hotKeyDecryptCopy, 3407874u);
}

// The custom vector moves most fields off their defaults, reserved ones included; reading and
// writing back must give the same bytes, so the byte layer drops and normalises nothing,
// showStoredPasswords included.
TEST(SettingsLayout, CustomVectorReadsItsValuesAndWritesBackIdentically) {
    std::string file = storeVectorBytes("settings_custom.dat");
    SettingsReadResult read = readSettingsBytes(file);
    ASSERT_EQ(read.status, SettingsReadStatus::Complete);
    PersistedSettings expected;
    expected.confirmOnDecrypt = false;
    expected.defaultPasses = 10;
    expected.encryptWithPasswordCheck = false;
    expected.generatorDigits = false;
    expected.generatorLength = 32;
    expected.generatorLetters = false;
    expected.hotKeyDecryptReplace = 7340037;
    expected.hotKeyEncryptReplace = 0;
    expected.invisibleMode = true;
    expected.reserved1 = 3735928559u;
    expected.reserved2 = -2;
    expected.showStoredPasswords = true;  // in the file; AppSettings discards it
    expected.splitterPosition = 200;
    expected.startWithWindows = true;
    expected.useDefaultPassword = true;
    expected.windowHeight = 600;
    expected.windowLeft = -8;
    expected.windowShowState = 3;
    expected.windowTop = 100;
    expected.windowWidth = 800;
    EXPECT_EQ(read.values, expected);
    EXPECT_EQ(writeSettingsBytes(read.values), file);
}

TEST_F(SettingsFileTest, MissingFileGivesDefaultsSilentlyAndMarksItMissing) {
    settings_.windowLeft = 999;
    settings_.passwordSource = 1;
    // A missing file makes loadSettings return false without any message, setting
    // settingsFileMissing and overwriting the values set above with defaults.
    EXPECT_FALSE(settings_.loadSettings());
    EXPECT_TRUE(settings_.settingsFileMissing);
    EXPECT_EQ(static_cast<PersistedSettings&>(settings_), PersistedSettings{});
    EXPECT_EQ(settings_.passwordSource, 0);
    EXPECT_EQ(settings_.windowLeft, 20);
    EXPECT_EQ(settings_.windowWidth, 640);
    EXPECT_EQ(settings_.windowHeight, 525);
    EXPECT_EQ(settings_.splitterPosition, 140);
    EXPECT_TRUE(seam_.messages().empty());

    // The first save clears the flag and writes exactly the default vector.
    ASSERT_TRUE(settings_.saveSettings());
    EXPECT_FALSE(settings_.settingsFileMissing);
    EXPECT_EQ(readFileBytes(path()), storeVectorBytes("settings_defaults.dat"));
}

// loadSettings turns showStoredPasswords off although the file holds it on, yet a save writes the
// value held in memory, so saving with it on gives the custom vector again.
TEST_F(SettingsFileTest, LoadDiscardsShowStoredPasswords) {
    test::copyVector("settings_custom.dat", path());
    ASSERT_TRUE(settings_.loadSettings());
    EXPECT_FALSE(settings_.showStoredPasswords);
    EXPECT_EQ(settings_.reserved1, 3735928559u);
    EXPECT_EQ(settings_.reserved2, -2);

    // Saved with the switch on, loaded with it off.
    settings_.showStoredPasswords = true;
    ASSERT_TRUE(settings_.saveSettings());
    EXPECT_EQ(readFileBytes(path()), storeVectorBytes("settings_custom.dat"));
    AppSettings again;
    again.setDataFolder(dir_.path());
    ASSERT_TRUE(again.loadSettings());
    EXPECT_FALSE(again.showStoredPasswords);
    EXPECT_TRUE(seam_.messages().empty());
}

TEST_F(SettingsFileTest, StartUpPasswordGrowsTheFileBy64BytesAndChecks) {
    // The record gives the password in hex and its expected digest; with protectWithPassword set
    // the saved file grows from 140 to 204 bytes, and the check accepts only the exact password,
    // not one with a trailing blank or an empty one.
    auto record = storeVectorRecord("settings_startup_password.dat");
    const std::string password = fromHex(record["STARTUP_PASSWORD_HEX"]);
    settings_.applyDefaults();
    settings_.protectWithPassword = true;
    settings_.setProtectPassword(password);
    EXPECT_EQ(settings_.protectPasswordDigest, record["PROTECT_PASSWORD_DIGEST"]);
    ASSERT_TRUE(settings_.saveSettings());
    EXPECT_EQ(readFileBytes(path()).size(), 204u);
    EXPECT_EQ(readFileBytes(path()), storeVectorBytes("settings_startup_password.dat"));

    AppSettings loaded;
    loaded.setDataFolder(dir_.path());
    ASSERT_TRUE(loaded.loadSettings());
    EXPECT_TRUE(loaded.checkProtectPassword(password));
    EXPECT_FALSE(loaded.checkProtectPassword(password + " "));
    EXPECT_FALSE(loaded.checkProtectPassword(""));

    // A three-character password: its 64-digit upper-case digest, 64 bytes more than the defaults.
    loaded.setProtectPassword("abc");
    // The stored digest of "abc" equals Sha256Hex of it, and its 64 characters make 140 + 64 = 204
    // bytes.
    EXPECT_EQ(loaded.protectPasswordDigest, Sha256Hex("abc"));
    EXPECT_EQ(writeSettingsBytes(loaded).size(), 204u);
}

// Two saves in a row must give identical bytes; in this file the hot key offsets 83 and 87 move by
// the 64-character digest stored before them, and a cleared hot key is four zero bytes.
TEST_F(SettingsFileTest, RepeatedSavesAreByteIdenticalAndAClearedHotKeyIsStoredAsZero) {
    test::copyVector("settings_startup_password.dat", path());
    ASSERT_TRUE(settings_.loadSettings());
    settings_.hotKeyDecryptCopy = hotKeyValue(0, 0);
    ASSERT_TRUE(settings_.saveSettings());
    std::string first = readFileBytes(path());
    ASSERT_TRUE(settings_.saveSettings());
    EXPECT_EQ(readFileBytes(path()), first);
    const std::size_t digestLength = 64;
    EXPECT_EQ(first.substr(83 + digestLength, 4), std::string("\x02\x00\x33\x00", 4));  // Ctrl+3
    EXPECT_EQ(first.substr(87 + digestLength, 4), std::string(4, '\0'));                 // cleared
}

TEST_F(SettingsFileTest, WrongHeadersAreRejectedWithTheirMessage) {
    const std::string good = storeVectorBytes("settings_defaults.dat");
    std::string noZero = good;
    noZero[40] = 'X';  // the header text followed directly by other data
    std::string otherVersion = good;
    otherVersion[37] = '2';
    // Broken headers: the zero at byte 40 replaced, the digit at byte 37 changed, an empty file,
    // the header without its zero, and the header text of another program.
    const std::string cases[] = {noZero, otherVersion, "", good.substr(0, 40), "##Larkspurcodexwright: Save Forms##"};
    for (const std::string& bytes : cases) {
        test::writeBytes(path(), bytes);
        seam_.clear();
        settings_.windowLeft = 5;
        // Each gives one Error message "Wrong settings.dat", puts windowLeft back to its default
        // of 20 and does not count as a missing file.
        EXPECT_FALSE(settings_.loadSettings());
        EXPECT_EQ(settings_.windowLeft, 20);
        EXPECT_FALSE(settings_.settingsFileMissing);
        ASSERT_EQ(seam_.messages().size(), 1u);
        EXPECT_EQ(seam_.messages()[0].caption, "Error");
        EXPECT_EQ(seam_.messages()[0].groupTitle, "");
        EXPECT_EQ(seam_.messages()[0].text, "Wrong settings.dat");
        EXPECT_EQ(seam_.messages()[0].icon, 201);
        EXPECT_EQ(readFileBytes(path()), bytes);  // reading never changes the file
    }
}

// A folder at the path fails to open and is reported with its errno, 21; it is not taken for a
// missing file.
TEST_F(SettingsFileTest, FolderInsteadOfFileIsAnOpenErrorWithErrno) {
    std::filesystem::create_directory(path());
    EXPECT_FALSE(settings_.loadSettings());
    EXPECT_FALSE(settings_.settingsFileMissing);
    ASSERT_EQ(seam_.texts().size(), 1u);
    EXPECT_EQ(seam_.texts()[0], "File open error 21");  // EISDIR
}

TEST(SettingsLayout, EveryTruncationAndHostileLengthIsDamagedWithoutOverrun) {
    const std::string good = storeVectorBytes("settings_store.dat");
    // Every cut from 41 bytes, just past the header, to one byte short of the whole file must read
    // as Damaged with one of two problem texts and all values at their defaults, never partly
    // read.
    for (std::size_t n = 41; n < good.size(); ++n) {
        SettingsReadResult read = readSettingsBytes(good.substr(0, n));
        EXPECT_EQ(read.status, SettingsReadStatus::Damaged) << n;
        // Cut inside a text, the text's length is what runs past the end.
        EXPECT_TRUE(read.problem.find("ends early") != std::string::npos ||
                    read.problem.find("runs past the end of the file") != std::string::npos)
            << read.problem;
        EXPECT_EQ(read.values, PersistedSettings{});
    }
    // The start-up password's length field (offset 71) claims 4 GiB, then 1 byte too many.
    for (std::uint32_t length : {0xFFFFFFFFu, 0x80000000u, 200u - 75u + 1u}) {
        std::string bytes = writeSettingsBytes(PersistedSettings{});
        for (int i = 0; i < 4; ++i) bytes[71 + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
        bytes.resize(200, 'A');
        SettingsReadResult read = readSettingsBytes(bytes);
        EXPECT_EQ(read.status, SettingsReadStatus::Damaged);
        EXPECT_NE(read.problem.find("runs past the end of the file"), std::string::npos) << read.problem;
    }
    // A string ends at its first zero byte; bytes after the layout are ignored.
    PersistedSettings withZero;
    withZero.storeSalt1 = std::string("ab\0cd", 5);
    // storeSalt1 is written with a zero byte inside; it reads back as "ab", and the "extra" bytes
    // after the layout still leave the read Complete.
    SettingsReadResult read = readSettingsBytes(writeSettingsBytes(withZero) + "extra");
    ASSERT_EQ(read.status, SettingsReadStatus::Complete);
    EXPECT_EQ(read.values.storeSalt1, "ab");
}

TEST_F(SettingsFileTest, DamagedFileIsReportedAndKeptBeforeTheNextSave) {
    // The store vector cut at 210 bytes makes loadSettings report that byte, use the defaults and
    // leave the file as it is.
    const std::string damaged = storeVectorBytes("settings_store.dat").substr(0, 210);
    test::writeBytes(path(), damaged);
    EXPECT_FALSE(settings_.loadSettings());
    EXPECT_EQ(static_cast<PersistedSettings&>(settings_), PersistedSettings{});
    ASSERT_EQ(seam_.texts().size(), 1u);
    EXPECT_EQ(seam_.texts()[0],
              "Damaged settings.dat: the file ends early, at byte 210. The default settings are used.");
    EXPECT_EQ(readFileBytes(path()), damaged);

    seam_.clear();
    // The first save after that keeps the damaged bytes under a new name in the data folder, warns
    // with that name, then writes the defaults.
    ASSERT_TRUE(settings_.saveSettings());
    ASSERT_EQ(seam_.messages().size(), 1u);
    EXPECT_EQ(seam_.messages()[0].caption, "Warning");
    const std::string text = seam_.texts()[0];
    auto quote = text.find("kept as \"");
    ASSERT_NE(quote, std::string::npos) << text;
    // The backup name is cut from the warning between the 9 characters of `kept as "` and the last
    // quote.
    std::string backup = text.substr(quote + 9, text.rfind('"') - quote - 9);
    EXPECT_EQ(backup.rfind(dir_.path() + "/", 0), 0u) << backup;
    EXPECT_EQ(readFileBytes(backup), damaged);
    EXPECT_EQ(readFileBytes(path()), storeVectorBytes("settings_defaults.dat"));

    // Kept once: the next save just writes.
    seam_.clear();
    ASSERT_TRUE(settings_.saveSettings());
    EXPECT_TRUE(seam_.messages().empty());
}

TEST_F(SettingsFileTest, FailedSaveReportsErrnoAndLeavesTheOldFileWhole) {
    test::copyVector("settings_startup_password.dat", path());
    ASSERT_TRUE(settings_.loadSettings());
    settings_.windowLeft = 1234;
    {
        // With a 100-byte limit the 204-byte file cannot be written: EFBIG, 27, is reported in the
        // open error text and the old file stays whole.
        test::FileSizeLimit limit(100);  // the new file would be 204 bytes
        EXPECT_FALSE(settings_.saveSettings());
    }
    ASSERT_EQ(seam_.texts().size(), 1u);
    EXPECT_EQ(seam_.texts()[0], "File open error 27");  // EFBIG
    EXPECT_EQ(readFileBytes(path()), storeVectorBytes("settings_startup_password.dat"));
    // No temporary file is left behind.
    int files = 0;
    // Only regular files are counted, so a leftover temporary file would make the count 2.
    for (auto& entry : std::filesystem::directory_iterator(dir_.path())) files += entry.is_regular_file();
    EXPECT_EQ(files, 1);

    seam_.clear();
    // Saving into a folder that does not exist fails with ENOENT, 2.
    settings_.setDataFolder(dir_.file("no such folder"));
    EXPECT_FALSE(settings_.saveSettings());
    ASSERT_EQ(seam_.texts().size(), 1u);
    EXPECT_EQ(seam_.texts()[0], "File open error 2");  // ENOENT
}

}  // namespace
}  // namespace svk
