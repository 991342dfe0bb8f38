// forms.svk: the list sealed in one modern container. Round trip, no repeated blocks for equal
// entries, and every flipped bit told as a wrong password or damage, never opened.
#include <gtest/gtest.h>

#include <set>

#include "store/modern_forms.h"

namespace svk {
namespace {

// Cheap Argon2 parameters, so that a table over every bit stays fast; the format is the same.
constexpr ModernParameters kCheap{kModernWriterParameters.chunkExponent, 1, 8, 1};

// One password contains a blank followed by nine bars, a separator run, and the last entry has
// every field empty. Both must survive the round trip unchanged.
std::vector<StoredPassword> sampleEntries() {
    return {{"alice", "enc ||||||||| pass", "dec", "http://a", "1", "0"},
            {"bob", "same", "same", "", "0", "1"},
            {"", "", "", "", "", ""}};
}

// A failed derivation is recorded through EXPECT_EQ but still returns, possibly with a null key.
std::unique_ptr<ModernStoreKey> keyFor(const std::string& password, ModernParameters p = kCheap) {
    std::unique_ptr<ModernStoreKey> key;
    EXPECT_EQ(newModernStoreKey(password, p, key), ModernStatus::Ok);
    return key;
}

TEST(ModernFormsTest, ListComesBackWithEveryByteAndOnlyWithItsPassword) {
    auto key = keyFor("store secret");
    ModernFormsSealResult sealed = sealModernForms(sampleEntries(), *key, 1);
    ASSERT_EQ(sealed.status, ModernStatus::Ok);
    // The sealed bytes must not contain a login in the clear.
    EXPECT_EQ(sealed.bytes.find("alice"), std::string::npos);
    const ModernStoreRecord record = recordOfModernStoreKey(*key);
    // The file must open with the key's record and with an empty record. Changing one letter of
    // the password must then give WrongPassword, not damage.
    for (const ModernStoreRecord& known : {record, ModernStoreRecord{}}) {
        ModernFormsOpenResult opened = openModernForms(sealed.bytes, "store secret", known);
        ASSERT_EQ(opened.status, ModernStatus::Ok);
        EXPECT_EQ(opened.entries, sampleEntries());
        ASSERT_NE(opened.key, nullptr);
        EXPECT_EQ(recordOfModernStoreKey(*opened.key), record);
        EXPECT_EQ(openModernForms(sealed.bytes, "store secreT", known).status, ModernStatus::WrongPassword);
    }
}

TEST(ModernFormsTest, EverySaveHasAFreshNonceUnderTheSameKey) {
    auto key = keyFor("pw");
    const std::string a = sealModernForms(sampleEntries(), *key, 1).bytes;
    const std::string b = sealModernForms(sampleEntries(), *key, 1).bytes;
    // The same key keeps the same first 36 bytes. Bytes 36 to 42 must differ, and so must
    // everything from byte 48 on.
    EXPECT_EQ(a.substr(0, 36), b.substr(0, 36));  // magic, parameters, salt
    EXPECT_NE(a.substr(36, 7), b.substr(36, 7));  // nonce prefix
    EXPECT_NE(a.substr(48), b.substr(48));
}

TEST(ModernFormsTest, EqualLongPasswordsLeaveNoRepeatedBlocks) {
    const std::string longPassword(200, 'x');
    std::vector<StoredPassword> entries;
    for (int i = 0; i < 8; ++i) entries.push_back({"same", longPassword, longPassword, "http://same", "0", "0"});
    auto key = keyFor("pw");
    const std::string file = sealModernForms(entries, *key, 1).bytes;
    std::set<std::string> blocks;
    // Every aligned 16-byte block is collected. Eight identical entries must not produce a single
    // repeated block.
    for (std::size_t at = 0; at + 16 <= file.size(); at += 16) blocks.insert(file.substr(at, 16));
    EXPECT_EQ(blocks.size(), file.size() / 16);
}

TEST(ModernFormsTest, LengthTellsOnlyRoughlyHowMuchIsStored) {
    auto key = keyFor("pw");
    const std::size_t small = sealModernForms({{"a", "b", "b", "", "0", "0"}}, *key, 1).bytes.size();
    const std::size_t larger = sealModernForms({{"a", std::string(500, 'p'), "b", "", "0", "0"}}, *key, 1).bytes.size();
    // A 500-byte password still fits in the first padding unit, so both files are header, one
    // padding unit and tag.
    EXPECT_EQ(small, larger);
    EXPECT_EQ(small, kModernHeaderBytes + kModernFormsPadding + kModernTagBytes);
}

// Every bit of the file flipped in turn: never opened; a wrong password only where the key itself
// cannot tell (the salt, before the record is written), damage everywhere else.
TEST(ModernFormsTest, EveryFlippedBitIsToldAndNothingOpens) {
    auto key = keyFor("pw");
    const std::string file = sealModernForms(sampleEntries(), *key, 1).bytes;
    const ModernStoreRecord record = recordOfModernStoreKey(*key);
    struct Region {
        const char* name;
        std::size_t from, to;
        ModernStatus withRecord;
    };
    // Flipping a salt bit yields WrongPassword when the record is given. Flipping a bit in any
    // other region yields Damaged. Without a record, either answer is accepted, but the file must
    // never open.
    const Region regions[] = {
        {"magic and ids", 0, 10, ModernStatus::Damaged},
        {"parameters", 10, 20, ModernStatus::Damaged},
        {"salt", 20, 36, ModernStatus::WrongPassword},
        {"nonce prefix and reserved", 36, 48, ModernStatus::Damaged},
        {"sealed list and tag", 48, file.size(), ModernStatus::Damaged},
    };
    for (const Region& region : regions) {
        for (std::size_t byte = region.from; byte < region.to; ++byte) {
            for (int bit = 0; bit < 8; ++bit) {
                std::string changed = file;
                changed[byte] = static_cast<char>(changed[byte] ^ (1 << bit));
                const ModernFormsOpenResult opened = openModernForms(changed, "pw", record);
                EXPECT_EQ(opened.status, region.withRecord) << region.name << ", byte " << byte << " bit " << bit;
                EXPECT_TRUE(opened.entries.empty());
                const ModernStatus blind = openModernForms(changed, "pw", {}).status;
                EXPECT_TRUE(blind == ModernStatus::Damaged || blind == ModernStatus::WrongPassword)
                    << region.name << ", byte " << byte << " bit " << bit;
            }
        }
    }
}

TEST(ModernFormsTest, CutOrLengthenedFilesAreDamaged) {
    auto key = keyFor("pw");
    const std::string file = sealModernForms(sampleEntries(), *key, 1).bytes;
    const ModernStoreRecord record = recordOfModernStoreKey(*key);
    // The lengths cover an empty file, one byte short of 48, exactly 48, 64, and one byte short of
    // the whole file; one extra byte is tried next.
    for (std::size_t length : {std::size_t{0}, std::size_t{47}, std::size_t{48}, std::size_t{64}, file.size() - 1})
        EXPECT_EQ(openModernForms(file.substr(0, length), "pw", record).status, ModernStatus::Damaged) << length;
    EXPECT_EQ(openModernForms(file + "x", "pw", record).status, ModernStatus::Damaged);
}

// A header asking for far more than we write is refused before any key is derived: with a record
// unless it matches, without one when it is above the modest bound.
TEST(ModernFormsTest, CostlyParametersAreRefusedWithoutDerivingAKey) {
    // The parameters ask for the largest memory the format allows. The body that follows is zero
    // bytes of the size of padding plus tag.
    const ModernParameters costly{kModernWriterParameters.chunkExponent, 1, kModernMaxMemoryKiB, 1};
    ModernHeader header = *newModernHeader(costly);
    ModernHeaderBytes bytes = encodeModernHeader(header);
    std::string file(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    file.append(kModernFormsPadding + kModernTagBytes, '\0');
    auto key = keyFor("pw");
    // The record comes from a key with cheap parameters, so it does not match this header.
    EXPECT_EQ(openModernForms(file, "pw", recordOfModernStoreKey(*key)).status, ModernStatus::Damaged);
    EXPECT_EQ(openModernForms(file, "pw", {}).status, ModernStatus::Damaged);
}

TEST(ModernFormsTest, ListBytesAreReadStrictly) {
    const std::string good = formModernListBytes(sampleEntries(), 7);
    // The list bytes are padded to a whole multiple of the padding unit.
    EXPECT_EQ(good.size() % kModernFormsPadding, 0u);
    EXPECT_TRUE(parseModernListBytes(good).complete);
    EXPECT_EQ(parseModernListBytes(good).generation, 7u);
    // The first version, without a generation, is still read (as generation 0).
    const ModernListReadResult first =
        parseModernListBytes(std::string(kModernFormsMagicV1) + good.substr(kModernFormsMagic.size() + 8));
    EXPECT_TRUE(first.complete) << first.problem;
    EXPECT_EQ(first.generation, 0u);
    EXPECT_EQ(first.entries, sampleEntries());
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string countTooHigh = good;
    // The byte after the magic and the generation is the low byte of the count. Setting it to 100
    // claims more records than the data holds.
    countTooHigh[kModernFormsMagic.size() + 8] = 100;
    std::string paddingNotZero = good;
    // Padding must be all zero bytes; a single 1 at the end fails the read.
    paddingNotZero.back() = 1;
    const Case cases[] = {
        {"empty", ""},
        {"other magic", "SVKFORMX" + good.substr(8)},
        {"no generation", std::string(kModernFormsMagic) + "\x07"},
        {"no count", std::string(kModernFormsMagic) + std::string(8, '\0')},
        {"count past the data", countTooHigh},
        {"padding not zero", paddingNotZero},
    };
    for (const Case& c : cases) EXPECT_FALSE(parseModernListBytes(c.bytes).complete) << c.name;
}

}  // namespace
}  // namespace svk
