// forms.dat: both variants byte for byte, the list and its default entries, damaged and hostile
// files, an unread file kept before it is saved over, atomic saves.
#include <gtest/gtest.h>

#include <filesystem>

#include "store/app_settings.h"
#include "store/forms_file.h"
#include "store/forms_text.h"
#include "tests/store/store_fixtures.h"
#include "tests/support/recording_seam.h"
#include "tests/support/test_paths.h"

namespace svk {
namespace {

using test::fromHex;
using test::readFileBytes;
using test::storeVectorBytes;
using test::storeVectorRecord;

// Builds an entry whose fourth field is empty and whose two marks default to "0", which is not the
// exact "1" that makes an entry a default.
StoredPassword entry(std::string login, std::string enc, std::string dec, std::string markEnc = "0",
                     std::string markDec = "0") {
    return {std::move(login), std::move(enc), std::move(dec), "", std::move(markEnc), std::move(markDec)};
}

// Each test gets a fresh temporary folder as the data folder, so settings_.storePath and
// formsPath() name the same forms.dat. The seam records every message instead of showing it, so
// tests can check both the caption and the text.
class FormsTest : public ::testing::Test {
protected:
    void SetUp() override { settings_.setDataFolder(dir_.path() + "/"); }
    std::string formsPath() const { return dir_.file("forms.dat"); }
    // This is the list owned by the settings, so it saves to the path the settings resolved, which
    // is why persistStoredPasswords() takes no path.
    StoredPasswordList& list() { return settings_.storedPasswords; }
    test::TempDir dir_;
    test::RecordingSeam seam_;
    AppSettings settings_;
};

// Each plain vector is loaded, checked against its expected JSON, and then saved again; the save
// must give back the very same bytes, so no field, order or length encoding may drift.
TEST_F(FormsTest, PlainVectorsReadAsIndexedAndWriteBackByteForByte) {
    for (const char* name : {"forms_empty.dat", "forms_two.dat"}) {
        SCOPED_TRACE(name);
        // The READ_JSON field of the vector record holds the record count and the entries a reader
        // must produce.
        auto expected = test::parseReadJson(storeVectorRecord(name)["READ_JSON"]);
        test::copyVector(name, formsPath());
        ASSERT_TRUE(list().loadStoredPasswords(settings_.storePath));
        EXPECT_EQ(list().recordCount(), expected.count);
        EXPECT_EQ(list().entries(), expected.entries);
        ASSERT_TRUE(list().persistStoredPasswords());
        EXPECT_EQ(readFileBytes(formsPath()), storeVectorBytes(name));
    }
    // Neither the loads nor the saves in the loop may have shown any message.
    EXPECT_TRUE(seam_.messages().empty());
    // The empty list: the header and a count of 0.
    list().clear();
    ASSERT_TRUE(list().saveStoredPasswords(formsPath()));
    // The header is 35 bytes and the count is a 4-byte zero, so the file is 35 + 4 = 39 bytes, as
    // the next line checks.
    EXPECT_EQ(readFileBytes(formsPath()), std::string(kFormsHeader) + std::string(4, '\0'));
    EXPECT_EQ(readFileBytes(formsPath()).size(), 39u);
}

// Older files end after block 1 or block 2. The fields of the missing blocks load as empty
// strings, and the next save writes all three blocks.
TEST_F(FormsTest, OlderFilesLoadWithEmptyFieldsAndAreSavedWithAllThreeBlocks) {
    for (const char* name : {"forms_old_block1.dat", "forms_old_block2.dat"}) {
        SCOPED_TRACE(name);
        auto expected = test::parseReadJson(storeVectorRecord(name)["READ_JSON"]);
        test::copyVector(name, formsPath());
        ASSERT_TRUE(list().loadStoredPasswords(settings_.storePath));
        EXPECT_EQ(list().entries(), expected.entries);
        // The marks are loaded empty, and an empty mark is not "1", so no entry is the default for
        // decryption.
        EXPECT_TRUE(list().defaultDecryptionPassword().empty());
        ASSERT_TRUE(list().persistStoredPasswords());
        const std::string saved = readFileBytes(formsPath());
        // Two entries, each with two more (empty) strings in block 3 and, for block-1 files,
        // one more in block 2: 4 bytes of length each.
        const std::size_t added = std::string(name) == "forms_old_block1.dat" ? 6 * 4 : 4 * 4;
        EXPECT_EQ(saved.size(), storeVectorBytes(name).size() + added);
        // The saved bytes are read back with the bare parser, so the result is checked apart from
        // the list's own state.
        FormsReadResult again = readPlainForms(saved);
        EXPECT_EQ(again.status, FormsReadStatus::Complete);
        EXPECT_EQ(again.entries, expected.entries);
    }
}

// A default is the last entry whose mark is exactly "1". In the second case both encryption marks
// are "1", so b wins; only a has a decryption "1". In the fourth case "true" does not count, so a
// stays the encryption default.
TEST_F(FormsTest, DefaultEntriesAreTheLastExactlyMarkedOnes) {
    struct Case {
        std::vector<StoredPassword> entries;
        std::string encryption, decryption;
    };
    const Case cases[] = {
        {{}, "", ""},
        {{entry("a", "ea", "da", "1", "1"), entry("b", "eb", "db", "1", "0")}, "eb", "da"},  // later one wins
        {{entry("a", "ea", "da", "1 ", "yes"), entry("b", "eb", "db", "", " 1")}, "", ""},  // only "1" counts
        {{entry("a", "ea", "da", "1", "0"), entry("b", "eb", "db", "true", "1")}, "ea", "db"},
    };
    for (const Case& c : cases) {
        // The list is cleared for each case, so no entry from an earlier case can become a
        // default.
        list().clear();
        for (const StoredPassword& e : c.entries) list().append(e);
        EXPECT_EQ(list().defaultEncryptionPassword(), c.encryption);
        EXPECT_EQ(list().defaultDecryptionPassword(), c.decryption);
    }
    // The vector: bob's "1 " does not count, alice is the default for encryption.
    test::copyVector("forms_two.dat", formsPath());
    // This load passes formsPath() directly, not settings_.storePath; both name the same file.
    ASSERT_TRUE(list().loadStoredPasswords(formsPath()));
    EXPECT_EQ(list().defaultEncryptionPassword(), "enc pass");
    EXPECT_EQ(list().defaultDecryptionPassword(), "same");
}

// Trace: three appends give 3 records. replace(1) puts B at index 1. remove(0) leaves [B, c] with
// a count of 2. Clearing the decryption marks turns c's "1" into "0", so no index is found (-1).
// Removing index 5 of 2 throws.
TEST_F(FormsTest, EntryAccessKeepsTheRecordCount) {
    list().append(entry("a", "1", "1"));
    list().append(entry("b", "2", "2", "1"));
    list().append(entry("c", "3", "3", "0", "1"));
    EXPECT_EQ(list().recordCount(), 3);
    list().replace(1, entry("B", "22", "22"));
    EXPECT_EQ(list().at(1).login, "B");
    list().remove(0);
    EXPECT_EQ(list().recordCount(), 2);
    EXPECT_EQ(list().at(0).login, "B");
    list().clearDecryptionMarks();
    EXPECT_EQ(list().at(1).defaultForDecryption, "0");
    EXPECT_EQ(list().defaultDecryptionIndex(), -1);
    EXPECT_THROW(list().remove(5), std::out_of_range);
}

// A separator is a blank followed by eight or more bars. Escaping shrinks every such run to a
// blank and seven bars, so no separator is left. Ten or sixteen bars give seven, not one separator
// plus a remainder. Bars with no blank before them are left alone.
TEST(StoreText, EscapingShrinksSeparatorRunsUntilNoneIsLeft) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {" |||||||", " |||||||"},             // seven bars: not a separator
        {" ||||||||", " |||||||"},            // eight
        {"a ||||||||||b", "a |||||||b"},      // a blank and ten bars: seven
        {"x |||||||| y ||||||||", "x ||||||| y |||||||"},
        {"||||||||||", "||||||||||"},         // bars without a blank
        {"  ||||||||||||||||", "  |||||||"},  // sixteen bars
    };
    for (const auto& [field, stored] : cases) EXPECT_EQ(escapeStoreField(field), stored) << field;
}

TEST(StoreText, SealedVectorTextIsFormedExactlyAndParsedBack) {
    auto record = storeVectorRecord("forms_sealed.dat");
    auto expected = test::parseReadJson(record["READ_JSON"]);
    // Forming the text is deterministic, so the hex from the vector must match exactly.
    EXPECT_EQ(test::toHex(formStoreText(expected.entries)), record["TEXT_HEX"]);
    // Padding blanks after the last separator are ignored; blanks inside fields stay.
    StoreTextReadResult read = parseStoreText(fromHex(record["TEXT_HEX"]) + std::string(21, ' '));
    ASSERT_TRUE(read.complete) << read.problem;
    EXPECT_EQ(read.recordCount, 3);
    EXPECT_EQ(read.entries, expected.entries);
    // An empty list is its count, "0", followed by one separator.
    EXPECT_EQ(formStoreText({}), "0 ||||||||");
}

TEST(StoreText, TextsThatAreNoStoreTextAreIncomplete) {
    // The cases are: no text, no count, a count that is not a number, a negative count, fewer
    // records than the count, a count too large for 32 bits, and text left over after the last
    // record.
    const std::string cases[] = {"", "garbage", "x ||||||||", "-1 ||||||||", "2 ||||||||a ||||||||",
                                 "99999999999 ||||||||", "1 ||||||||a ||||||||b ||||||||c ||||||||d ||||||||e"};
    for (const std::string& text : cases) {
        StoreTextReadResult read = parseStoreText(text);
        EXPECT_FALSE(read.complete) << text;
        // Every incomplete read must say why.
        EXPECT_FALSE(read.problem.empty());
    }
}

// With the key and IV fixed from the vector, an encrypted save is deterministic, so it can be
// compared byte for byte. This is done first for the empty list and then for the three vector
// entries (288 bytes).
TEST_F(FormsTest, EncryptedSaveMatchesTheSealedVectors) {
    auto record = storeVectorRecord("forms_sealed.dat");
    list().storeMode = kStoreEncrypted;
    list().storeKey = record["STORE_KEY"];
    list().storeIv = record["STORE_IV"];
    ASSERT_TRUE(list().persistStoredPasswords());
    EXPECT_EQ(readFileBytes(formsPath()), storeVectorBytes("forms_sealed_empty.dat"));
    for (const StoredPassword& e : test::parseReadJson(record["READ_JSON"]).entries) list().append(e);
    ASSERT_TRUE(list().persistStoredPasswords());
    EXPECT_EQ(readFileBytes(formsPath()), storeVectorBytes("forms_sealed.dat"));
    EXPECT_EQ(readFileBytes(formsPath()).size(), 288u);
    EXPECT_TRUE(seam_.messages().empty());
}

// The settings vector selects the encrypted mode, so decideStoreMode() leaves the store locked
// until unlockStore gets the password stored in hex in that vector.
TEST_F(FormsTest, EncryptedStoreIsLockedUntilTheRightPasswordUnlocksIt) {
    auto setup = storeVectorRecord("settings_store.dat");
    test::copyVector("settings_store.dat", settings_.settingsPath());
    test::copyVector("forms_sealed.dat", formsPath());
    ASSERT_TRUE(settings_.loadSettings());
    list().decideStoreMode();
    EXPECT_EQ(list().storeMode, kStoreEncrypted);
    EXPECT_TRUE(list().storeLocked);

    // Locked: nothing is written.
    EXPECT_FALSE(list().persistStoredPasswords());
    EXPECT_EQ(readFileBytes(formsPath()), storeVectorBytes("forms_sealed.dat"));

    // A wrong password keeps the store locked, with no entries and no key.
    EXPECT_FALSE(list().unlockStore("Stored pw"));
    EXPECT_TRUE(list().storeLocked);
    EXPECT_EQ(list().count(), 0);
    EXPECT_TRUE(list().storeKey.empty());

    ASSERT_TRUE(list().unlockStore(fromHex(setup["STORE_PASSWORD_HEX"])));
    EXPECT_FALSE(list().storeLocked);
    // A right password restores the key and IV recorded in the settings vector, and with them the
    // three sealed entries.
    EXPECT_EQ(list().storeKey, setup["STORE_KEY"]);
    EXPECT_EQ(list().storeIv, setup["STORE_IV"]);
    EXPECT_EQ(list().entries(), test::parseReadJson(storeVectorRecord("forms_sealed.dat")["READ_JSON"]).entries);
    EXPECT_TRUE(seam_.messages().empty());

    // Saved again unchanged: the same bytes.
    ASSERT_TRUE(list().persistStoredPasswords());
    EXPECT_EQ(readFileBytes(formsPath()), storeVectorBytes("forms_sealed.dat"));

    // Lock forgets the entries and the key until the next unlock.
    list().lockStore();
    EXPECT_TRUE(list().storeLocked);
    EXPECT_EQ(list().count(), 0);
    EXPECT_TRUE(list().storeKey.empty());
    ASSERT_TRUE(list().unlockStore(fromHex(setup["STORE_PASSWORD_HEX"])));
    EXPECT_EQ(list().count(), 3);
}

// Defaults choose the plain mode, in which lockStore() has no effect.
TEST_F(FormsTest, PlainModeNeverLocks) {
    settings_.applyDefaults();
    list().decideStoreMode();
    EXPECT_EQ(list().storeMode, kStorePlain);
    EXPECT_FALSE(list().storeLocked);
    list().lockStore();
    EXPECT_FALSE(list().storeLocked);
}

// Every prefix of a good file is read. Below 35 bytes the header is incomplete. At 109 and 120
// bytes the prefix is a whole older file ending after block 1 or block 2. Every other length is
// damage and yields no more than the 2 entries the file holds.
TEST(FormsHostile, TruncationsAndImpossibleNumbersNeverOverrun) {
    const std::string good = storeVectorBytes("forms_two.dat");
    // Ends that an older file may have: after block 1 (109 bytes) and after block 2 (120).
    const std::size_t blockEnds[] = {109, 120};
    for (std::size_t n = 0; n < good.size(); ++n) {
        FormsReadResult read = readPlainForms(good.substr(0, n));
        if (n < 35) {
            EXPECT_EQ(read.status, FormsReadStatus::WrongHeader) << n;
        } else if (n == blockEnds[0] || n == blockEnds[1]) {
            EXPECT_EQ(read.status, FormsReadStatus::Complete) << n;
        } else {
            EXPECT_EQ(read.status, FormsReadStatus::Damaged) << n;
            EXPECT_LE(read.entries.size(), 2u);
        }
    }
    // Overwrites the 4-byte count at bytes 35 to 38, low byte first. The cast to unsigned keeps
    // the shifts well defined for negative counts; for example, -5 is written as FB FF FF FF.
    auto withCount = [&](std::int32_t count) {
        std::string bytes = good;
        for (int i = 0; i < 4; ++i) bytes[35 + i] = static_cast<char>((static_cast<std::uint32_t>(count) >> (8 * i)) & 0xFF);
        return readPlainForms(bytes);
    };
    FormsReadResult negative = withCount(-5);
    EXPECT_EQ(negative.status, FormsReadStatus::Damaged);
    EXPECT_EQ(negative.problem, "its record count is negative (-5)");
    EXPECT_TRUE(negative.entries.empty());
    FormsReadResult huge = withCount(0x7FFFFFFF);
    EXPECT_EQ(huge.status, FormsReadStatus::Damaged);
    // A count of 2147483647 must fail on the missing data.
    EXPECT_EQ(huge.problem, "it ends before its 2147483647 records do");
    // A string length far beyond the file: no allocation of that size.
    std::string longString = good;
    // Bytes 39 to 42 hold the first string's length. All FF bytes make it 4294967295, which is
    // reported with its offset instead of read.
    longString[39] = longString[40] = longString[41] = longString[42] = '\xFF';
    FormsReadResult overlong = readPlainForms(longString);
    EXPECT_EQ(overlong.status, FormsReadStatus::Damaged);
    EXPECT_EQ(overlong.problem, "a text length of 4294967295 bytes at byte 39 runs past the end of the file");
    // A string ends at its first zero byte.
    std::string zero = good;
    // The first string's bytes start at 43, after its length at 39 to 42. A zero at 45 cuts
    // "alice" after two letters.
    zero[43 + 2] = '\0';  // "alice" -> "al"
    EXPECT_EQ(readPlainForms(zero).entries.at(0).login, "al");
}

// A record count smaller than the entries, or anything else after the last block: damage, not a
// complete file (the next save would drop the rest without a backup).
TEST(FormsHostile, BytesAfterTheLastRecordAreDamage) {
    // Writes a whole plain file, overwrites its count at byte 35, and appends the tail.
    auto plainWith = [](std::int32_t count, int entries, const std::string& tail) {
        std::vector<StoredPassword> list;
        for (int i = 0; i < entries; ++i) list.push_back(entry("user" + std::to_string(i), "pw", "pw"));
        std::string bytes = writePlainForms(list);
        for (int i = 0; i < 4; ++i) bytes[35 + i] = static_cast<char>((static_cast<std::uint32_t>(count) >> (8 * i)) & 0xFF);
        return readPlainForms(bytes + tail);
    };
    // Replaces the leading decimal count (everything before the first blank) with the given count,
    // then appends the tail.
    auto textWith = [](std::int32_t count, int entries, const std::string& tail) {
        std::vector<StoredPassword> list;
        for (int i = 0; i < entries; ++i) list.push_back(entry("user" + std::to_string(i), "pw", "pw"));
        std::string text = formStoreText(list);
        text.replace(0, text.find(' '), std::to_string(count));
        return parseStoreText(text + tail);
    };
    struct Case {
        const char* name;
        std::int32_t count;
        int entries;
        std::string tail;
        bool complete;
    } cases[] = {
        {"count equals entries", 3, 3, "", true},
        {"empty list", 0, 0, "", true},
        {"count one short", 2, 3, "", false},
        {"count zero, entries follow", 0, 2, "", false},
        {"count larger than entries", 4, 3, "", false},
        {"one stray byte", 3, 3, "x", false},
        {"a stray zero byte", 1, 1, std::string(1, '\0'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is checked in both variants. A complete read and an empty problem must go
        // together.
        FormsReadResult plain = plainWith(c.count, c.entries, c.tail);
        EXPECT_EQ(plain.status == FormsReadStatus::Complete, c.complete) << plain.problem;
        EXPECT_EQ(plain.problem.empty(), c.complete);
        StoreTextReadResult text = textWith(c.count, c.entries, c.tail);
        EXPECT_EQ(text.complete, c.complete) << text.problem;
        EXPECT_EQ(text.problem.empty(), c.complete);
    }
    EXPECT_EQ(plainWith(2, 3, "").problem, "33 bytes follow its 2 records");
    // "record" is singular for a count of 1; the three bytes are "xyz".
    EXPECT_EQ(plainWith(1, 1, "xyz").problem, "3 bytes follow its 1 record");
    EXPECT_EQ(textWith(2, 3, "").problem, "65 bytes follow its 2 records");
    // The encrypted variant: the blanks that pad the last block, and only those, may follow.
    EXPECT_TRUE(textWith(1, 1, std::string(31, ' ')).complete);
    EXPECT_FALSE(textWith(1, 1, std::string(32, ' ')).complete);
    EXPECT_FALSE(textWith(1, 1, "   x ").complete);
}

TEST_F(FormsTest, AShortRecordCountIsKeptAsDamageNotDroppedAtTheNextSave) {
    std::string bytes = writePlainForms({entry("alice", "a", "a"), entry("bob", "b", "b")});
    // The count is set to 1 while two records follow, so the file is damaged, not merely short.
    bytes[35] = 1;
    test::writeBytes(formsPath(), bytes);
    EXPECT_FALSE(list().loadStoredPasswords(settings_.storePath));
    // The damaged file was not fully read, so the list remembers that it must be kept before any
    // save.
    EXPECT_TRUE(list().fileUnread());
    ASSERT_EQ(seam_.texts().size(), 1u);
    EXPECT_EQ(seam_.texts()[0].rfind("Password file has been corrupted: ", 0), 0u) << seam_.texts()[0];
    seam_.clear();
    ASSERT_TRUE(list().persistStoredPasswords());
    // The path of the kept copy is taken from the message text shown by the save. The copy must
    // hold the damaged bytes exactly.
    const std::string backup = test::keptBackupPath(seam_.texts().at(0));
    ASSERT_FALSE(backup.empty()) << seam_.texts()[0];
    EXPECT_EQ(readFileBytes(backup), bytes);
}

TEST_F(FormsTest, DamagedFileShowsWhatWasReadAndIsKeptBeforeItIsSavedOver) {
    // Cutting the file at 100 bytes, before the end of block 1 at 109, leaves alice whole and bob
    // cut off.
    const std::string damaged = storeVectorBytes("forms_two.dat").substr(0, 100);
    test::writeBytes(formsPath(), damaged);
    EXPECT_FALSE(list().loadStoredPasswords(settings_.storePath));
    EXPECT_TRUE(list().fileUnread());
    ASSERT_EQ(seam_.messages().size(), 1u);
    EXPECT_EQ(seam_.messages()[0].caption, "Error");
    EXPECT_EQ(seam_.texts()[0], "Password file has been corrupted: it ends before its 2 records do.");
    ASSERT_EQ(list().count(), 1);  // alice was whole
    EXPECT_EQ(list().at(0).login, "alice");
    // The record count follows what was read (1), not the 2 the file claims.
    EXPECT_EQ(list().recordCount(), 1);
    // Loading never changes the file.
    EXPECT_EQ(readFileBytes(formsPath()), damaged);

    seam_.clear();
    list().append(entry("new", "pw", "pw"));
    ASSERT_TRUE(list().persistStoredPasswords());
    ASSERT_EQ(seam_.messages().size(), 1u);
    // Keeping the damaged file before the save is shown as a warning, not an error.
    EXPECT_EQ(seam_.messages()[0].caption, "Warning");
    const std::string backup = test::keptBackupPath(seam_.texts()[0]);
    ASSERT_FALSE(backup.empty()) << seam_.texts()[0];
    EXPECT_EQ(readFileBytes(backup), damaged);
    // The new file holds alice and the appended entry; the damaged bob is not recovered.
    EXPECT_EQ(readPlainForms(readFileBytes(formsPath())).entries.size(), 2u);
    EXPECT_FALSE(list().fileUnread());
}

TEST_F(FormsTest, WrongHeaderAndOpenFailureAreReportedAsSpecified) {
    // The header has the right length, but its text is different, and a count of zero follows. The
    // message then carries no detail after "corrupted".
    test::writeBytes(formsPath(), "##Larkspurcodexwright: Save Forms#!" + std::string(4, '\0'));
    EXPECT_FALSE(list().loadStoredPasswords(settings_.storePath));
    ASSERT_EQ(seam_.texts().size(), 1u);
    EXPECT_EQ(seam_.texts()[0], "Password file has been corrupted.");
    EXPECT_EQ(list().count(), 0);

    seam_.clear();
    std::filesystem::remove(formsPath());
    // A folder in place of the file makes the open fail; this test expects code 21 for it.
    std::filesystem::create_directory(formsPath());
    EXPECT_FALSE(list().loadStoredPasswords(settings_.storePath));
    ASSERT_EQ(seam_.texts().size(), 1u);
    EXPECT_EQ(seam_.texts()[0], "Could not open file \"" + settings_.storePath + "\", open error 21");

    // A missing file: empty list, no message.
    seam_.clear();
    // A missing file yields an empty list and no message, and nothing has to be kept at the next
    // save.
    EXPECT_FALSE(list().loadStoredPasswords(dir_.file("none.dat")));
    EXPECT_TRUE(seam_.messages().empty());
    EXPECT_FALSE(list().fileUnread());
}

TEST_F(FormsTest, WithoutSettingsTheFileIsNotReadAndSurvivesTheNextSave) {
    test::copyVector("forms_two.dat", formsPath());
    // The flag is reset so that the test proves loadSettings() itself sets it when the settings
    // file is absent.
    settings_.settingsFileMissing = false;
    EXPECT_FALSE(settings_.loadSettings());
    ASSERT_TRUE(settings_.settingsFileMissing);
    list().decideStoreMode();
    // Without settings the forms file is not read, and silently, even though it exists.
    EXPECT_FALSE(list().loadStoredPasswords(settings_.storePath));
    EXPECT_EQ(list().count(), 0);
    EXPECT_TRUE(seam_.messages().empty());

    // The exit saves settings, then the (empty) list.
    ASSERT_TRUE(settings_.saveSettings());
    ASSERT_TRUE(list().persistStoredPasswords());
    ASSERT_EQ(seam_.messages().size(), 1u);
    const std::string backup = test::keptBackupPath(seam_.texts()[0]);
    // The message names both paths in full.
    EXPECT_EQ(seam_.texts()[0], "\"" + settings_.storePath +
                                    "\" was not read at this start, so before it was saved over it has been kept as \"" +
                                    backup + "\".");
    EXPECT_EQ(readFileBytes(backup), storeVectorBytes("forms_two.dat"));
    // The saved file is the empty list (39 bytes); the two original entries survive only in the
    // kept copy, which lies in the data folder.
    EXPECT_EQ(readFileBytes(formsPath()).size(), 39u);
    EXPECT_EQ(std::filesystem::path(backup).parent_path(), std::filesystem::path(dir_.path()));
}

TEST_F(FormsTest, FailedSaveReportsAndLeavesTheOldFileWhole) {
    test::copyVector("forms_two.dat", formsPath());
    ASSERT_TRUE(list().loadStoredPasswords(settings_.storePath));
    // A 200-byte login makes the new file larger than the 160 bytes allowed in the next scope.
    list().append(entry(std::string(200, 'x'), "pw", "pw"));
    {
        test::FileSizeLimit limit(160);
        EXPECT_FALSE(list().persistStoredPasswords());
    }
    ASSERT_EQ(seam_.texts().size(), 1u);
    EXPECT_EQ(seam_.texts()[0], "Could not open file \"" + settings_.storePath + "\", open error 27");
    EXPECT_EQ(readFileBytes(formsPath()), storeVectorBytes("forms_two.dat"));
    // The in-memory list keeps all 3 entries: the failed save changes nothing in memory.
    EXPECT_EQ(list().count(), 3);  // the list in memory is unchanged
    // No temporary or partial file is left beside forms.dat, so the save does not write in place.
    EXPECT_EQ(test::folderEntries(dir_.path()), std::vector<std::string>{"forms.dat"});

    // The encrypted save fails the same way, with the message of the sealing.
    seam_.clear();
    list().storeMode = kStoreEncrypted;
    list().storeKey = storeVectorRecord("forms_sealed.dat")["STORE_KEY"];
    list().storeIv = storeVectorRecord("forms_sealed.dat")["STORE_IV"];
    {
        test::FileSizeLimit limit(160);
        EXPECT_FALSE(list().persistStoredPasswords());
    }
    ASSERT_EQ(seam_.texts().size(), 1u);
    // For the encrypted variant, the same failure is reported with a write error instead of an
    // open error.
    EXPECT_EQ(seam_.texts()[0], "File write error 27");
    EXPECT_EQ(readFileBytes(formsPath()), storeVectorBytes("forms_two.dat"));
    EXPECT_EQ(test::folderEntries(dir_.path()), std::vector<std::string>{"forms.dat"});
}

TEST_F(FormsTest, DamagedEncryptedFileUnlocksWithWhatCouldBeReadAndIsKept) {
    test::copyVector("settings_store.dat", settings_.settingsPath());
    const std::string sealed = storeVectorBytes("forms_sealed.dat");
    // An empty file, and cuts at 64 and 100 bytes, are tried. Each unlock succeeds with the right
    // password, reports the damage, and leaves the file as it was.
    for (std::size_t n : {std::size_t(0), std::size_t(64), std::size_t(100)}) {
        SCOPED_TRACE(n);
        test::writeBytes(formsPath(), sealed.substr(0, n));
        // The settings are reloaded and the mode decided again for each cut, since a successful
        // unlock leaves the store unlocked.
        ASSERT_TRUE(settings_.loadSettings());
        list().decideStoreMode();
        seam_.clear();
        ASSERT_TRUE(list().unlockStore(fromHex(storeVectorRecord("settings_store.dat")["STORE_PASSWORD_HEX"])));
        EXPECT_FALSE(list().storeLocked);
        ASSERT_EQ(seam_.texts().size(), 1u);
        EXPECT_EQ(seam_.texts()[0].rfind("Password file has been corrupted: ", 0), 0u) << seam_.texts()[0];
        EXPECT_TRUE(list().fileUnread());
        EXPECT_EQ(readFileBytes(formsPath()), sealed.substr(0, n));
    }
    // A file plain where the settings say encrypted is what a switch between the two variants
    // leaves when it is interrupted between the two files: it is read as what it is, and the next
    // save encrypts it.
    test::copyVector("forms_two.dat", formsPath());
    list().decideStoreMode();
    seam_.clear();
    ASSERT_TRUE(list().unlockStore(fromHex(storeVectorRecord("settings_store.dat")["STORE_PASSWORD_HEX"])));
    EXPECT_TRUE(seam_.texts().empty());
    EXPECT_FALSE(list().fileUnread());
    EXPECT_EQ(list().count(), 2);
    ASSERT_TRUE(list().persistStoredPasswords());
    // After the save, the file no longer starts with the plain header.
    EXPECT_NE(readFileBytes(formsPath()).substr(0, kFormsHeader.size()), kFormsHeader);
}

}  // namespace
}  // namespace svk
