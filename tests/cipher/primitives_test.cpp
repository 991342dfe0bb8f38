// Digests, the uniform generator, salts, mixing, Base64 and the cipher's return codes, against the
// vectors of an independent implementation.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cipher/base64.h"
#include "cipher/ccipher.h"
#include "cipher/key_derivation.h"
#include "cipher/rijndael.h"
#include "cipher/sha256.h"
#include "cipher/uniform.h"
#include "tests/support/test_paths.h"
#include "tests/support/vector_files.h"

namespace svk {
namespace {

using test::fromHex;

// "-" stands for the empty text.
std::string text(const std::string& field) { return field == "-" ? std::string() : field; }
// Same convention, but the field holds hex digits that are turned into raw bytes, so a record can
// carry binary inputs and outputs such as digest bytes or arbitrary Base64 input.
std::string hexText(const std::string& field) { return field == "-" ? std::string() : fromHex(field); }

class Primitives : public ::testing::Test {
protected:
    // Rereads the whole vector file on every call and keeps the records whose first field names
    // the wanted type; the check makes a missing or misspelt type fail instead of letting the loop
    // that uses it pass without running.
    static std::vector<std::vector<std::string>> records(const std::string& type) {
        std::vector<std::vector<std::string>> out;
        for (auto& r : test::readLineRecords(test::testDataDir() + "/primitives.txt"))
            if (r[0] == type) out.push_back(r);
        EXPECT_FALSE(out.empty()) << "no " << type << " records";
        return out;
    }
};

TEST_F(Primitives, Sha256HexMatchesVectorsInUpperCase) {
    for (auto& r : records("sha256")) {
        std::string digest = Sha256Hex(hexText(r[1]));
        EXPECT_EQ(digest, r[2]) << r[1].substr(0, 40);
        // The comparison with the vector would also pass if the file itself held lower-case
        // digits; this checks the case of the produced digest on its own.
        EXPECT_TRUE(std::none_of(digest.begin(), digest.end(), [](char c) { return std::islower(c); }));
    }
}

TEST_F(Primitives, UniformGeneratorSteps) {
    // Each record is a state and the state one step later; seeding with the first value and
    // stepping once must land on the second.
    for (auto& r : records("step")) {
        // State 0 cannot be reached by seeding (0 seeds as 1).
        if (std::stoll(r[1]) == 0) continue;
        SeedUniform(static_cast<std::int32_t>(std::stoll(r[1])));
        NextUniform();
        EXPECT_EQ(UniformState(), std::stoll(r[2])) << "from " << r[1];
    }
}

TEST_F(Primitives, UniformSequencesAfterSeeding) {
    for (auto& r : records("uniform")) {
        if (r[1] == "fresh") continue;  // the fresh state is covered by FreshGeneratorStartsFromSeedOne
        SeedUniform(static_cast<std::int32_t>(std::stoll(r[1])));
        // Five consecutive states are checked per seed, so an error that only shows after several
        // steps is caught too.
        for (int i = 0; i < 5; ++i) {
            NextUniform();
            EXPECT_EQ(UniformState(), std::stoll(r[2 + i])) << "seed " << r[1] << " draw " << i + 1;
        }
    }
}

// A never-seeded generator behaves as seeded with 1. The check runs in a freshly started copy of
// this program (the "threadsafe" death-test style re-executes it), where nothing has drawn yet.
TEST_F(Primitives, FreshGeneratorStartsFromSeedOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto uniform = records("uniform");
    auto salts = records("salt");
    // Picks the first record marked "fresh", or an empty vector when there is none; the assertions
    // below stop the test before an empty record is indexed.
    auto fresh = [](const std::vector<std::vector<std::string>>& rs) {
        for (auto& r : rs)
            if (r[1] == "fresh") return r;
        return std::vector<std::string>{};
    };
    auto u = fresh(uniform), s = fresh(salts);
    ASSERT_FALSE(u.empty());
    ASSERT_FALSE(s.empty());
    // The salt check and the sequence check each run in their own child because both need a
    // generator nothing has drawn from: salts made first would move the state the second check
    // expects to start from. The never-drawn state reads as -1 here.
    EXPECT_EXIT(
        {
            bool ok = UniformState() == -1;
            ok = ok && MakeSalt() == s[2] && MakeSalt() == s[3] && MakeSalt() == s[4];
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            bool ok = true;
            for (int i = 0; i < 5; ++i) {
                NextUniform();
                ok = ok && UniformState() == std::stoll(u[2 + i]);
            }
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Primitives, DrawUniformSequences) {
    for (auto& r : records("draw")) {
        SeedUniform(std::stoi(r[1]));
        int n = std::stoi(r[2]);
        // Ten draws below n per seed; each draw also advances the shared generator, so the order
        // of the expected values matters.
        for (int i = 0; i < 10; ++i) EXPECT_EQ(DrawUniform(n), std::stoi(r[3 + i])) << "seed " << r[1] << " n " << n;
    }
}

TEST_F(Primitives, SaltsAfterSeeding) {
    for (auto& r : records("salt")) {
        if (r[1] == "fresh") continue;
        SeedUniform(static_cast<std::int32_t>(std::stoll(r[1])));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(MakeSalt(), r[2 + i]) << "seed " << r[1];
    }
}

TEST_F(Primitives, MixDigestsAndDeriveKeyText) {
    for (auto& r : records("mix"))
        EXPECT_EQ(MixDigests(text(r[1]), text(r[2]), std::stoi(r[3])), text(r[4])) << r[1] << " " << r[2] << " " << r[3];
    for (auto& r : records("derive"))
        EXPECT_EQ(DeriveKeyText(r[1], r[2], std::stoi(r[3])), r[4]) << r[3];
}

TEST_F(Primitives, MixDigestsIsAPermutationOfBothInputs) {
    std::string a = Sha256Hex("a"), b = Sha256Hex("b");
    std::string mixed = MixDigests(a, b, 4242);
    // Two hex digests of 64 characters each; sorting both sides shows the mix only rearranges
    // these 128 characters, adding, dropping or changing none.
    std::string both = a + b;
    std::sort(mixed.begin(), mixed.end());
    std::sort(both.begin(), both.end());
    EXPECT_EQ(mixed, both);
}

TEST_F(Primitives, Base64EncodeAndLenientDecode) {
    for (auto& r : records("b64enc")) EXPECT_EQ(Base64Encode(hexText(r[1]).data(), hexText(r[1]).size()), text(r[2]));
    // Inputs are given as hex so they can hold characters outside the Base64 alphabet, which the
    // lenient decoder has to deal with.
    for (auto& r : records("b64dec")) EXPECT_EQ(Base64Decode(hexText(r[1])), hexText(r[2])) << r[1];
}

TEST_F(Primitives, MakeKeyReturnCodes) {
    for (auto& r : records("makekey")) {
        RijndaelKey key;
        // "ABSENT" marks a null material pointer, kept apart from an empty text so the two get
        // their own expected return codes.
        std::string material = r[1] == "ABSENT" ? "" : hexText(r[1]);
        int code = makeKey(&key, kDirectionEncrypt, r[1] == "ABSENT" ? nullptr : material.c_str());
        EXPECT_EQ(code, std::stoi(r[2])) << material;
    }
    // A null key object is refused even with well-formed 64-digit material.
    EXPECT_EQ(makeKey(nullptr, 0, std::string(64, '0').c_str()), kRijndaelBadKeyInstance);
}

TEST_F(Primitives, CipherInitReturnCodes) {
    for (auto& r : records("cipherinit")) {
        CCipher cipher;
        std::string ivText = r[1] == "ABSENT" ? "" : hexText(r[1]);
        EXPECT_EQ(cipherInit(&cipher, r[1] == "ABSENT" ? nullptr : ivText.c_str()), std::stoi(r[2])) << ivText;
    }
}

TEST_F(Primitives, BlockDecryptReturnCodesLeaveBlockAloneOnFailure) {
    CCipher cipher;
    ASSERT_EQ(cipherInit(&cipher, std::string(64, '1').c_str()), kRijndaelOk);
    for (auto& r : records("blockdecrypt")) {
        RijndaelKey key;
        ASSERT_EQ(makeKey(&key, static_cast<std::uint8_t>(std::stoi(r[1])), std::string(64, 'a').c_str()), kRijndaelOk);
        std::uint8_t block[32], before[32];
        // A known pattern, copied to before, makes any write to the block visible when the call
        // fails.
        for (int i = 0; i < 32; ++i) block[i] = before[i] = static_cast<std::uint8_t>(i * 7);
        int code = blockDecrypt(&cipher, &key, block);
        EXPECT_EQ(code, std::stoi(r[2])) << "direction " << r[1];
        if (code != kRijndaelBlockDone) {
            EXPECT_TRUE(std::equal(block, block + 32, before));
        }
    }
    std::uint8_t block[32] = {};
    // With a valid cipher but no key object, the code names the cipher state.
    EXPECT_EQ(blockDecrypt(&cipher, nullptr, block), kRijndaelBadCipherState);
}

}  // namespace
}  // namespace svk
