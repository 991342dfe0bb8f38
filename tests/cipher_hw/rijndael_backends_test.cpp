// Every form of the batched Rijndael transform the CPU offers, against the known answers and
// (the hardware forms) against the portable form on random keys, vectors and data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cipher/rijndael.h"
#include "tests/support/test_paths.h"

namespace svk {
namespace {

// One known-answer case. The key stays as the text given to makeKey; the vector, plain and cipher
// are raw bytes decoded from hex, and name is the last '#' heading above the line.
struct KnownAnswer {
    std::string name;
    std::string keyText;
    std::string iv;
    std::string plain;
    std::string cipher;
};

// Reads rijndael256.txt from the test data folder line by line. Blank lines are skipped. A line
// starting with '#' sets the name, without the '#', for the cases after it. Any other line gives
// four whitespace-separated fields: key text, vector, plain and cipher. A failed open only records
// a non-fatal failure and yields no cases, which the count check in the first test then catches.
std::vector<KnownAnswer> loadKnownAnswers() {
    std::ifstream in(test::testDataDir() + "/rijndael256.txt");
    EXPECT_TRUE(in.good());
    std::vector<KnownAnswer> cases;
    std::string line;
    std::string name;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        if (line[0] == '#') {
            name = line.substr(1);
            continue;
        }
        std::istringstream fields(line);
        KnownAnswer c;
        std::string iv, plain, cipher;
        fields >> c.keyText >> iv >> plain >> cipher;
        c.name = name;
        c.iv = test::fromHex(iv);
        c.plain = test::fromHex(plain);
        c.cipher = test::fromHex(cipher);
        cases.push_back(c);
    }
    return cases;
}

// Copies exactly sizeof iv.bytes bytes, so the decoded vector string must hold at least that many.
RijndaelIv ivFrom(const std::string& bytes) {
    RijndaelIv iv;
    std::memcpy(iv.bytes, bytes.data(), sizeof iv.bytes);
    return iv;
}

// Test parameter names may hold only letters, digits and underscores, so a backend named "a-b" is
// listed as "a_b".
std::string backendName(const testing::TestParamInfo<const RijndaelBackend*>& info) {
    std::string name = info.param->name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

class RijndaelBackendTest : public testing::TestWithParam<const RijndaelBackend*> {};

TEST_P(RijndaelBackendTest, MatchesKnownAnswersBothWays) {
    const RijndaelBackend& backend = *GetParam();
    const std::vector<KnownAnswer> cases = loadKnownAnswers();
    // Keeps a missing or truncated data file from passing with zero cases.
    ASSERT_GE(cases.size(), 20u);
    for (const KnownAnswer& c : cases) {
        SCOPED_TRACE(c.name);
        RijndaelKey key;
        ASSERT_EQ(makeKey(&key, kDirectionEncrypt, c.keyText.c_str()), kRijndaelOk);
        const RijndaelIv iv = ivFrom(c.iv);
        // Each direction runs in place on a copy of one case, one block at a time, and both use
        // the same key and vector.
        std::string block = c.plain;
        backend.encrypt(key, iv, reinterpret_cast<std::uint8_t*>(block.data()), 1);
        EXPECT_EQ(test::toHex(block), test::toHex(c.cipher));
        block = c.cipher;
        backend.decrypt(key, iv, reinterpret_cast<std::uint8_t*>(block.data()), 1);
        EXPECT_EQ(test::toHex(block), test::toHex(c.plain));
    }
}

// Every lane of a batch: the known answer repeated fills all slots of the widest group and
// its tail.
TEST_P(RijndaelBackendTest, KnownAnswerInEverySlotOfABatch) {
    const RijndaelBackend& backend = *GetParam();
    // Only the file's last case is used, copied into every slot.
    const KnownAnswer c = loadKnownAnswers().back();
    RijndaelKey key;
    ASSERT_EQ(makeKey(&key, kDirectionEncrypt, c.keyText.c_str()), kRijndaelOk);
    const RijndaelIv iv = ivFrom(c.iv);
    // 37 = 32 + 5: one full group of the widest form followed by a 5-block tail.
    constexpr std::size_t kCount = 37;
    std::string batch;
    for (std::size_t i = 0; i < kCount; ++i) batch += c.plain;
    backend.encrypt(key, iv, reinterpret_cast<std::uint8_t*>(batch.data()), kCount);
    for (std::size_t i = 0; i < kCount; ++i) {
        // Block i sits at bytes 32*i to 32*i+31 of the batch.
        EXPECT_EQ(test::toHex(batch.substr(32 * i, 32)), test::toHex(c.cipher)) << "block " << i;
    }
    backend.decrypt(key, iv, reinterpret_cast<std::uint8_t*>(batch.data()), kCount);
    for (std::size_t i = 0; i < kCount; ++i) {
        EXPECT_EQ(test::toHex(batch.substr(32 * i, 32)), test::toHex(c.plain)) << "block " << i;
    }
}

// Random keys, vectors and data at odd addresses with guard bytes on both sides: every tail length
// alone and after whole groups (the widest form takes 32 blocks at a time).
struct RandomBatch {
    // Guard bytes on each side of the blocks, all set to kGuardByte, so any write past either end
    // changes a byte.
    static constexpr std::size_t kGuard = 64;
    static constexpr std::uint8_t kGuardByte = 0xA5;
    std::size_t count = 0;
    std::size_t offset = 0;  // start addresses of every alignment
    RijndaelKey key;
    RijndaelIv iv;
    std::vector<std::uint8_t> original;  // guard, blocks, guard

    // Points into the caller's copy, past the alignment offset and the front guard, so one batch
    // can be run on several copies of original.
    std::uint8_t* blocks(std::vector<std::uint8_t>& copy) const { return copy.data() + offset + kGuard; }
    // The front check also covers the offset padding, which is filled with kGuardByte like the
    // guards themselves.
    bool guardsIntact(const std::vector<std::uint8_t>& copy) const {
        auto guard = [](std::uint8_t b) { return b == kGuardByte; };
        const std::size_t end = offset + kGuard + count * kRijndaelBlockBytes;
        return std::all_of(copy.begin(), copy.begin() + offset + kGuard, guard) &&
               std::all_of(copy.begin() + end, copy.end(), guard);
    }
};

// Builds 75 batches: counts 0 to 72 (two whole groups of 32 plus every tail up to 8, and count 0
// with only guards) and then 1000 and 4099. The fixed seed gives every test and run the same keys
// and data.
std::vector<RandomBatch> randomBatches() {
    std::mt19937 random(20240531);
    auto randomByte = [&random] { return static_cast<std::uint8_t>(random()); };
    std::vector<std::size_t> counts;
    for (std::size_t n = 0; n <= 72; ++n) counts.push_back(n);
    counts.insert(counts.end(), {1000, 4099});
    std::vector<RandomBatch> batches;
    for (std::size_t count : counts) {
        RandomBatch b;
        b.count = count;
        // Offsets cycle through 0 to 60. For example, count 70 gives offset 9, and count 4099
        // gives 4099 - 61*67 = 12.
        b.offset = count % 61;
        char keyText[kRijndaelKeyTextLength + 1];
        // A random key text of kRijndaelKeyTextLength hex digits, ended with NUL for makeKey.
        for (int i = 0; i < kRijndaelKeyTextLength; ++i) keyText[i] = "0123456789abcdef"[random() % 16];
        keyText[kRijndaelKeyTextLength] = '\0';
        EXPECT_EQ(makeKey(&b.key, kDirectionEncrypt, keyText), kRijndaelOk);
        std::generate(std::begin(b.iv.bytes), std::end(b.iv.bytes), randomByte);
        const std::size_t bytes = count * kRijndaelBlockBytes;
        // The whole buffer is filled with the guard byte first, and only the block area is then
        // overwritten with random bytes.
        b.original.assign(b.offset + RandomBatch::kGuard + bytes + RandomBatch::kGuard, RandomBatch::kGuardByte);
        std::generate_n(b.original.begin() + b.offset + RandomBatch::kGuard, bytes, randomByte);
        batches.push_back(std::move(b));
    }
    return batches;
}

// Decryption is checked on random data too, not only as a round trip.
TEST_P(RijndaelBackendTest, AgreesWithPortableFormOnAnyCountAndAlignment) {
    const RijndaelBackend& backend = *GetParam();
    const RijndaelBackend& portable = portableRijndael();
    // Comparing the portable form with itself would prove nothing, so that case is skipped. The
    // message says why, depending on whether the portable form is the only entry.
    if (&backend == &portable) {
        GTEST_SKIP() << (availableRijndaelBackends().size() == 1
                             ? "this CPU has no AES instructions: no hardware form to compare"
                             : "the portable form is the reference here (the known answers check it)");
    }
    for (const RandomBatch& b : randomBatches()) {
        SCOPED_TRACE("count " + std::to_string(b.count));
        for (int decrypt = 0; decrypt < 2; ++decrypt) {
            SCOPED_TRACE(decrypt ? "decrypt" : "encrypt");
            // Both sides start from identical bytes. Decryption here runs on random data that was
            // never produced by encrypt.
            std::vector<std::uint8_t> expected = b.original;
            std::vector<std::uint8_t> actual = b.original;
            (decrypt ? portable.decrypt : portable.encrypt)(b.key, b.iv, b.blocks(expected), b.count);
            (decrypt ? backend.decrypt : backend.encrypt)(b.key, b.iv, b.blocks(actual), b.count);
            // Whole buffers are compared, guards included, so a stray write by only one form also
            // shows as a mismatch.
            EXPECT_TRUE(actual == expected);
        }
    }
}

// Every form, the portable one too: nothing written outside the blocks, and each direction undoes
// the other.
TEST_P(RijndaelBackendTest, StaysInsideItsBlocksAndRoundTrips) {
    const RijndaelBackend& backend = *GetParam();
    for (const RandomBatch& b : randomBatches()) {
        SCOPED_TRACE("count " + std::to_string(b.count));
        for (int decrypt = 0; decrypt < 2; ++decrypt) {
            SCOPED_TRACE(decrypt ? "decrypt" : "encrypt");
            std::vector<std::uint8_t> actual = b.original;
            (decrypt ? backend.decrypt : backend.encrypt)(b.key, b.iv, b.blocks(actual), b.count);
            // ASSERT ends the test at the first overflow, since the round trip on a corrupted
            // buffer would tell nothing more.
            ASSERT_TRUE(b.guardsIntact(actual)) << "wrote outside the blocks";
            (decrypt ? backend.encrypt : backend.decrypt)(b.key, b.iv, b.blocks(actual), b.count);
            // Comparing the whole buffer with original checks the guards again after the reverse
            // direction.
            EXPECT_TRUE(actual == b.original) << "no round trip";
        }
    }
}

// One instantiation per form in the list the CPU offers, each named by backendName.
INSTANTIATE_TEST_SUITE_P(AllForms, RijndaelBackendTest, testing::ValuesIn(availableRijndaelBackends()),
                         backendName);

TEST(RijndaelBackendList, PortableFirstAndNamesDistinct) {
    const auto& list = availableRijndaelBackends();
    ASSERT_FALSE(list.empty());
    // The portable form must come first. The environment test treats the last entry as the
    // fastest.
    EXPECT_EQ(list.front(), &portableRijndael());
    for (std::size_t i = 0; i < list.size(); ++i) {
        for (std::size_t j = i + 1; j < list.size(); ++j) {
            EXPECT_STRNE(list[i]->name, list[j]->name);
        }
    }
}

// The choice is made once per process, so each case runs in a fresh child process.
TEST(RijndaelBackendList, EnvironmentPicksAFormAndUnknownNamesAreIgnored) {
    // The threadsafe style runs each EXPECT_EXIT body in a freshly executed test binary rather
    // than a plain fork, so the variable is set before that process first calls activeRijndael.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto& list = availableRijndaelBackends();
    for (const RijndaelBackend* backend : list) {
        const std::string name = backend->name;
        // The child exits 0 only if the variable selected exactly the form it named.
        EXPECT_EXIT(
            {
                setenv("SVK_RIJNDAEL_BACKEND", name.c_str(), 1);
                std::exit(activeRijndael().name == name ? 0 : 1);
            },
            testing::ExitedWithCode(0), "")
            << name;
    }
    // Both an unknown name and an unset variable must fall back to the last form in the list.
    const std::string fastest = list.back()->name;
    EXPECT_EXIT(
        {
            setenv("SVK_RIJNDAEL_BACKEND", "no-such-form", 1);
            std::exit(activeRijndael().name == fastest ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            unsetenv("SVK_RIJNDAEL_BACKEND");
            std::exit(activeRijndael().name == fastest ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace svk
