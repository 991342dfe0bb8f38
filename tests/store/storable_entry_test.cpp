// What forms.dat keeps byte for byte: the checks against what really comes back from each variant
// for every byte value, length and separator pattern; refusals on save and on import with nothing
// written; the size that is read back.
#include <gtest/gtest.h>

#include <functional>

#include "cipher/ccipher.h"
#include "store/app_settings.h"
#include "store/forms_file.h"
#include "store/forms_text.h"
#include "store/password_exchange.h"
#include "store/storable_entry.h"
#include "tests/store/store_fixtures.h"
#include "tests/support/recording_seam.h"
#include "tests/support/test_paths.h"

namespace svk {
namespace {

using test::readFileBytes;
using namespace std::string_literals;

// Tests that the checks plainStoreFault and storeFault agree with what the plain and encrypted
// forms.dat variants really give back, by sending generated texts through each variant in memory.
// It also tests that the size functions equal the bytes really written. Last, it tests that a
// save, a single new entry or a CSV import is refused as a whole, with one message and the old
// file left as it was, when an entry would change or forms.dat would pass formsSizeLimit. The
// StorableList fixture works through the StoredPasswordList of an AppSettings on a temporary
// folder. kKey and kIv are the fixed key material and IV text for the encrypted variant.
constexpr char kKey[] = "4F25AC7719487809C3348427FED5707C2DC20DB9060DB3AA226544DF90866264";
constexpr char kIv[] = "F390B386EB4E29636B347B431CA5F1F713737C2A757EDE5DB60968A22C3D3DA0";

std::vector<StoredPassword> plainRoundTrip(const std::vector<StoredPassword>& entries) {
    // Only the entries are compared; the read status is ignored.
    return readPlainForms(writePlainForms(entries)).entries;
}

// The way the list saves and loads the encrypted variant, without the file.
std::vector<StoredPassword> encryptedRoundTrip(const std::vector<StoredPassword>& entries) {
    CCipher sealer;
    sealer.data = formStoreText(entries);
    sealer.keyMaterial = kKey;
    sealer.ivText = kIv;
    std::optional<std::string> sealed = sealer.SealData();
    // If sealing fails, an empty list comes back. It differs from any non-empty input, so the
    // caller sees a change.
    if (!sealed) return {};
    // A second CCipher opens the data with only the same key and IV, so nothing carries over from
    // the sealer.
    CCipher opener;
    opener.keyMaterial = kKey;
    opener.ivText = kIv;
    std::string text = opener.DecryptBytes(sealed->data(), sealed->size());
    return parseStoreText(text).entries;
}

// fault returns TextFault::None for a field the variant's check accepts. roundTrip gives back what
// that variant would load.
struct Variant {
    const char* name;
    std::function<std::vector<StoredPassword>(const std::vector<StoredPassword>&)> roundTrip;
    TextFault (*fault)(std::string_view);
};

// Each subject text in turn in one of the six fields of an entry between two ordinary ones.
StoredPassword withText(const std::string& text, int field) {
    StoredPassword e{"login", "enc", "dec", "http://x", "0", "1"};
    std::string* fields[] = {&e.login, &e.encryptionPassword, &e.decryptionPassword,
                             &e.url, &e.defaultForEncryption, &e.defaultForDecryption};
    *fields[field % 6] = text;
    return e;
}

// An entry is refused as soon as any one of its six fields fails the check.
bool faulty(const StoredPassword& e, TextFault (*fault)(std::string_view)) {
    for (const std::string* f : {&e.login, &e.encryptionPassword, &e.decryptionPassword, &e.url,
                                 &e.defaultForEncryption, &e.defaultForDecryption})
        if (fault(*f) != TextFault::None) return true;
    return false;
}

// The check and the variant agree on every subject: what the check accepts comes back unchanged
// (all of them in one list, so no entry disturbs another), and what it refuses does not come back
// unchanged, or changes its neighbours.
// Returns how many the check refused.
int expectCheckMatchesRoundTrip(const Variant& v, const std::vector<std::string>& subjects) {
    SCOPED_TRACE(v.name);
    std::vector<StoredPassword> kept;
    int refused = 0;
    // Each subject goes into its own entry. Accepted ones are gathered, and refused ones are
    // tested at once.
    for (std::size_t i = 0; i < subjects.size(); ++i) {
        StoredPassword e = withText(subjects[i], static_cast<int>(i));
        if (!faulty(e, v.fault)) {
            kept.push_back(std::move(e));
            continue;
        }
        ++refused;
        // A refused subject is sent through alone between two ordinary entries, so a change to a
        // neighbour also counts as not coming back unchanged.
        const std::vector<StoredPassword> alone{withText("before", 1), e, withText("after", 2)};
        EXPECT_NE(v.roundTrip(alone), alone) << "refused but kept: " << test::toHex(subjects[i]);
    }
    // All accepted entries go through together first. Only if that fails is each one retried
    // alone, to name the entries that change.
    if (v.roundTrip(kept) != kept) {
        for (const StoredPassword& e : kept)
            EXPECT_EQ(v.roundTrip({e}), std::vector<StoredPassword>{e}) << "accepted but changed";
        ADD_FAILURE() << "the accepted entries do not come back together";
    }
    // At least one subject must be accepted, so a check that refused everything could not pass.
    EXPECT_GT(kept.size(), 0u);
    return refused;
}

// Index 0 is the plain variant and 1 the encrypted one; the tests pick them by index.
const Variant kVariants[] = {{"plain", plainRoundTrip, plainStoreFault},
                             {"encrypted", encryptedRoundTrip, storeFault}};

TEST(StorableEntry, EveryByteValueAtEveryLengthAndPlace) {
    // 256 byte values, 40 lengths and 3 placements (alone, between letters, before a blank) make
    // 30720 subjects.
    std::vector<std::string> subjects;
    for (int b = 0; b < 256; ++b) {
        for (std::size_t length = 1; length <= 40; ++length) {
            const std::string run(length, static_cast<char>(b));
            subjects.push_back(run);
            subjects.push_back("a" + run + "z");
            subjects.push_back(run + " ");
        }
    }
    // Each variant's check must refuse at least one of them.
    for (const Variant& v : kVariants) EXPECT_GT(expectCheckMatchesRoundTrip(v, subjects), 0) << v.name;
}

// Every text of these characters up to this length.
std::vector<std::string> everyText(std::string_view alphabet, int maxLength) {
    // shorter holds the texts of the previous length; each pass extends each of them by each
    // character. With two characters up to length 14 that is 2^15 − 1 = 32767 texts.
    std::vector<std::string> all{""};
    std::vector<std::string> shorter{""};
    for (int length = 1; length <= maxLength; ++length) {
        std::vector<std::string> longer;
        for (const std::string& s : shorter)
            for (char c : alphabet) longer.push_back(s + c);
        all.insert(all.end(), longer.begin(), longer.end());
        shorter = std::move(longer);
    }
    return all;
}

TEST(StorableEntry, EveryArrangementOfBlanksAndBarsAroundTheSeparator) {
    // Runs of bars before, after and across the separator, up to a blank and thirteen bars; and
    // with a letter among them.
    std::vector<std::string> subjects = everyText(" |", 14);
    // Three characters up to length 9 add (3^10 − 1) / 2 = 29524 texts.
    for (std::string& s : everyText(" |x", 9)) subjects.push_back(std::move(s));
    EXPECT_EQ(expectCheckMatchesRoundTrip(kVariants[0], subjects), 0);  // plain keeps them all
    EXPECT_GT(expectCheckMatchesRoundTrip(kVariants[1], subjects), 0);
}

// Lists of 0 to 39 entries are measured before each push, so the empty list is covered too. A
// field's length is n*7%33, between 0 and 32. For n = 5 that gives 2 'p's in field 5.
TEST(StorableEntry, SizesAreThoseOfTheFilesWritten) {
    std::vector<StoredPassword> entries;
    for (int n = 0; n < 40; ++n) {
        EXPECT_EQ(plainFormsSize(entries), writePlainForms(entries).size());
        CCipher sealer;
        sealer.data = formStoreText(entries);
        sealer.keyMaterial = kKey;
        sealer.ivText = kIv;
        // SealData is dereferenced at once, so sealing must succeed for every list here.
        EXPECT_EQ(encryptedFormsSize(entries), sealer.SealData()->size()) << n;
        entries.push_back(withText(std::string(static_cast<std::size_t>(n * 7 % 33), 'p'), n));
    }
}

class StorableList : public ::testing::Test {
protected:
    // The data folder is given with a trailing slash.
    void SetUp() override { settings_.setDataFolder(dir_.path() + "/"); }
    StoredPasswordList& list() { return settings_.storedPasswords; }
    std::string formsPath() const { return dir_.file("forms.dat"); }
    // Only sets the variant, key and IV on the list; nothing is written here.
    void useVariant(int mode) {
        list().storeMode = mode;
        list().storeKey = kKey;
        list().storeIv = kIv;
    }
    test::TempDir dir_;
    test::RecordingSeam seam_;
    AppSettings settings_;
};

TEST_F(StorableList, ASaveThatWouldChangeAnEntryIsRefusedAndWritesNothing) {
    const std::string separatorRun = " ||||||||||";  // a blank and ten bars
    // An ordinary run of seven bars is kept by both variants, the blank with ten bars only by
    // plain, and a zero byte by neither.
    const struct {
        std::string password;
        bool plainKeeps, encryptedKeeps;
    } cases[] = {
        {"ordinary |||||||", true, true},
        {separatorRun, true, false},
        {std::string("pa\0ss", 5), false, false},
    };
    for (const auto& c : cases) {
        for (int mode : {kStorePlain, kStoreEncrypted}) {
            SCOPED_TRACE(test::toHex(c.password) + (mode == kStorePlain ? " plain" : " encrypted"));
            const bool keeps = mode == kStorePlain ? c.plainKeeps : c.encryptedKeeps;
            // The file is filled with known bytes, so a refused save can be seen to leave it
            // untouched.
            test::writeBytes(formsPath(), "previous content");
            useVariant(mode);
            list().clear();
            list().append(withText("first", 0));
            // The subject goes into field 1, the password for encryption of row 2, which the
            // expected message names.
            list().append(withText(c.password, 1));
            // Cleared so only this save's messages are counted.
            seam_.clear();
            EXPECT_EQ(list().persistStoredPasswords(), keeps);
            if (!keeps) {
                EXPECT_EQ(readFileBytes(formsPath()), "previous content");
                ASSERT_EQ(seam_.messages().size(), 1u);
                EXPECT_NE(seam_.messages()[0].text.find("The stored passwords were not saved: the password for "
                                                        "encryption in row 2 holds"),
                          std::string::npos)
                    << seam_.messages()[0].text;
                continue;
            }
            // A kept save is checked by loading it back with the variant's own loader and
            // comparing.
            const std::vector<StoredPassword> saved = list().entries();
            if (mode == kStorePlain) {
                ASSERT_TRUE(list().loadStoredPasswords(formsPath()));
            } else {
                ASSERT_TRUE(list().loadStoredPasswordsEncrypted());
            }
            EXPECT_EQ(list().entries(), saved);
        }
    }
}

TEST_F(StorableList, NewEntriesMustSurviveBothVariantsAndTheSizeThatIsReadBack) {
    useVariant(kStorePlain);
    list().append(withText("first", 0));
    const std::pair<StoredPassword, std::string> refusals[] = {
        {withText(" ||||||||||", 0), "Row 2: the user name/login holds a blank followed by eight vertical bars"},
        {withText(std::string("a\0b", 3), 2), "Row 2: the password for decryption holds a zero byte"},
        {withText("http:// |||||||| x", 3), "Row 2: the address (Url) holds a blank followed by eight"},
    };
    // Passing count() as the index tests the entry as appended, as row 2. The message is matched
    // as a prefix.
    for (const auto& [entry, text] : refusals) {
        auto refusal = refuseStoredEntry(list(), entry, list().count());
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->reason, StoreRefusal::Reason::Text);
        EXPECT_EQ(refusal->text.rfind(text, 0), 0u) << refusal->text;
    }
    // The marks are not typed by the user: an odd one is kept as it is.
    EXPECT_FALSE(refuseStoredEntry(list(), withText("1 ", 4), list().count()));

    // The size: an entry that fits exactly is stored, one byte more is refused.
    for (int mode : {kStorePlain, kStoreEncrypted}) {
        useVariant(mode);
        StoredPassword next = withText("second", 0);
        std::vector<StoredPassword> all{list().at(0), next};
        // The limit is set to exactly the size of the file holding the first entry and the new
        // one, measured with the variant's own function.
        const std::uint64_t size = mode == kStorePlain ? plainFormsSize(all) : encryptedFormsSize(all);
        list().formsSizeLimit = size;
        EXPECT_FALSE(refuseStoredEntry(list(), next, 1));
        // Replacing the only entry leaves one entry, which also fits.
        EXPECT_FALSE(refuseStoredEntry(list(), next, 0));  // replacing the first entry
        // One byte below the needed size the new entry is refused, and the message gives both
        // numbers.
        list().formsSizeLimit = size - 1;
        auto refusal = refuseStoredEntry(list(), next, 1);
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->reason, StoreRefusal::Reason::Size);
        EXPECT_EQ(refusal->text, "Row 2 cannot be stored: forms.dat would take " + std::to_string(size) +
                                     " bytes, more than the " + std::to_string(size - 1) + " bytes that are read back.");
        // A save beyond the limit writes nothing either.
        test::writeBytes(formsPath(), "previous content");
        // The entry is appended despite the refusal, to show that a save past the limit writes
        // nothing too.
        list().append(next);
        seam_.clear();
        EXPECT_FALSE(list().persistStoredPasswords());
        EXPECT_EQ(readFileBytes(formsPath()), "previous content");
        EXPECT_EQ(seam_.texts(), (std::vector<std::string>{"The stored passwords were not saved: forms.dat would take " +
                                                           std::to_string(size) + " bytes, more than the " +
                                                           std::to_string(size - 1) + " bytes that are read back."}));
        // Back at the exact limit the save succeeds, and the file is exactly the computed size.
        list().formsSizeLimit = size;
        EXPECT_TRUE(list().persistStoredPasswords());
        EXPECT_EQ(readFileBytes(formsPath()).size(), size);
        // The list and the default limit are restored for the next mode.
        list().remove(1);
        list().formsSizeLimit = kMaxFormsFileSize;
    }
}

TEST_F(StorableList, AnImportWithARowTheListCannotKeepImportsNothing) {
    useVariant(kStorePlain);
    list().append(withText("first", 0));
    // A header row in the order of an entry's six fields.
    const std::string header = "login,encryptionPassword,decryptionPassword,url,defaultForEncryption,"
                               "defaultForDecryption\r\n";
    const struct {
        std::string rows;
        std::string problem;
    } cases[] = {
        {"ok,p,p,,0,0\r\n\"two\r\nlines\",p,p,,0,0\r\nz,\"a\0b\",x,,0,0\r\n"s,
         "in the row on line 5, the password for encryption holds a zero byte"},
        {"ok,p,p,,0,0\r\nz,p,\"p ||||||||||\",,0,0\r\n",
         "in the row on line 3, the password for decryption holds a blank followed by eight vertical bars"},
    };
    for (const auto& c : cases) {
        const std::string path = dir_.file("import.csv");
        test::writeBytes(path, header + c.rows);
        seam_.clear();
        // Even the valid "ok" row before the bad one is not added; the list still holds only its
        // one entry.
        EXPECT_FALSE(importStoredPasswords(list(), path));
        EXPECT_EQ(list().count(), 1);
        ASSERT_EQ(seam_.messages().size(), 1u);
        EXPECT_EQ(seam_.messages()[0].text.rfind("\"" + path + "\" cannot be imported: " + c.problem, 0), 0u)
            << seam_.messages()[0].text;
    }
    // Beyond the size that is read back: refused as a whole too.
    const std::string path = dir_.file("import.csv");
    test::writeBytes(path, header + "a,p,p,,0,0\r\nb,p,p,,0,0\r\n");
    // 40 spare bytes fit one of the two rows (29 bytes each) but not both, so refusing shows the
    // import is taken or refused as a whole.
    list().formsSizeLimit = plainFormsSize(list().entries()) + 40;
    seam_.clear();
    EXPECT_FALSE(importStoredPasswords(list(), path));
    EXPECT_EQ(list().count(), 1);
    ASSERT_EQ(seam_.messages().size(), 1u);
    EXPECT_NE(seam_.messages()[0].text.find("cannot be imported: with its entries forms.dat would take"),
              std::string::npos);
    // 2 × 29 = 58 spare bytes fit both rows, and the list grows to three entries.
    list().formsSizeLimit = plainFormsSize(list().entries()) + 2 * 29;  // two entries of 5 bytes
    EXPECT_TRUE(importStoredPasswords(list(), path));
    EXPECT_EQ(list().count(), 3);
}

}  // namespace
}  // namespace svk
