// The encrypted files of another implementation: we write them byte for byte and read them back.
#include <gtest/gtest.h>

#include "cipher/encrypted_text.h"
#include "cipher/rijndael.h"
#include "jobs/decryption_thread.h"
#include "jobs/encryption_thread.h"
#include "jobs/job_messages.h"
#include "tests/jobs/job_harness.h"
#include "tests/support/test_paths.h"
#include "tests/support/vector_files.h"

namespace svk {
namespace {

using test::readFileBytes;

// A reader that does only what the layout says: every block of the body decrypted on its own,
// once per pass, with the given key texts, and the last pad-count bytes cut.
std::string readAsTheLayoutSays(std::string body, std::int32_t padCount, const std::string& keyMaterial,
                                const std::string& ivText, int passes) {
    // The reverse of the reference encryption: a key in the decrypt direction, each block on its
    // own, once per pass.
    CCipher cipher;
    RijndaelKey key;
    EXPECT_EQ(makeKey(&key, kDirectionDecrypt, keyMaterial.c_str()), kRijndaelOk);
    EXPECT_EQ(cipherInit(&cipher, ivText.c_str()), kRijndaelOk);
    for (int pass = 0; pass < passes; ++pass)
        for (std::size_t o = 0; o + 32 <= body.size(); o += 32)
            EXPECT_EQ(blockDecrypt(&cipher, &key, reinterpret_cast<std::uint8_t*>(body.data() + o)),
                      kRijndaelBlockDone);
    // min keeps a pad count larger than the body from wrapping; the result is then empty.
    body.resize(body.size() - std::min<std::size_t>(body.size(), static_cast<std::size_t>(padCount)));
    return body;
}

class FileVectors : public ::testing::Test {
protected:
    static std::vector<test::KeyValueRecord> cases() {
        // The index is reread on each call, so each test gets its own records.
        return test::readKeyValueRecords(test::testDataDir() + "/files/INDEX.txt");
    }
    static std::string dataFile(const std::string& name) { return test::testDataDir() + "/files/" + name; }

    test::TempDir dir_;
    test::RecordingSeam seam_;
    test::RecordingObserver observer_;
};

TEST_F(FileVectors, EncryptionWithTheVectorsSaltsAndSeedsGivesTheSameFile) {
    auto all = cases();
    // The index must list nine cases; any other count stops the test before comparing.
    ASSERT_EQ(all.size(), 9u);
    for (auto& r : all) {
        SCOPED_TRACE(r["CASE"]);
        const std::string source = dir_.file("plain");
        const std::string target = dir_.file("encrypted");
        test::writeBytes(source, readFileBytes(dataFile(r["PLAIN"])));
        const int passes = std::stoi(r["PASSES"]);

        // The job exists only when the pre-check accepts source and target.
        std::optional<FileJob> checkedJob = test::prechecked(source, target);
        ASSERT_TRUE(checkedJob);
        FileJob& job = *checkedJob;
        CCipher cipher;
        // The header is built from the vector's salts and seeds instead of fresh ones, so key
        // material and IV text must equal the vector's exactly; the password is given hex-encoded.
        job.headerText = BuildEncryptedHeaderFrom(cipher, test::fromHex(r["PASSWORD_HEX"]), passes, r["CHECK"] == "1",
                                                  r["SALT1"], r["SALT2"], std::stoi(r["SEED1"]), std::stoi(r["SEED2"]));
        ASSERT_EQ(cipher.keyMaterial, r["KEY_MATERIAL"]);
        ASSERT_EQ(cipher.ivText, r["IV_TEXT"]);
        // The job is moved into the thread and not used after.
        CEncryptionThread thread(std::move(job), cipher, passes, observer_, dir_.file("appdata"));
        ASSERT_TRUE(thread.start());
        thread.wait();
        ASSERT_EQ(thread.outcome(), JobOutcome::Completed);
        const std::string expected = readFileBytes(dataFile(r["ENCRYPTED"]));
        const std::string actual = readFileBytes(target);
        const std::string plain = readFileBytes(dataFile(r["PLAIN"]));
        const std::int32_t theirPad = std::stoi(r["PAD_COUNT"]);
        // With the same pad count the whole file can be compared byte for byte.
        if (thread.padCount == theirPad) {
            // Zero filler, as the vectors use, makes even the last block identical.
            EXPECT_EQ(thread.rangeFirst, std::stoi(r["HEADER_LEN"]));
            ASSERT_EQ(actual.size(), std::stoul(r["ENCRYPTED_SIZE"]));
            EXPECT_EQ(test::toHex(actual), test::toHex(expected));
            continue;
        }
        // Where their last block has fewer than 8 filler bytes we add a block of zeros: the
        // header up to the pad count and every whole block of the source are theirs, and a
        // reader that follows the layout gives the source back.
        EXPECT_EQ(thread.padCount, theirPad + 32);
        // Their header ends with the pad count and one separator byte; dropping both gives the
        // shared prefix, so a header length of 100 with pad count 5 leaves 98 bytes.
        const std::size_t headerUpToPad = std::stoul(r["HEADER_LEN"]) - std::to_string(theirPad).size() - 1;
        EXPECT_EQ(actual.substr(0, headerUpToPad), expected.substr(0, headerUpToPad));
        const std::size_t ourHeader = static_cast<std::size_t>(thread.rangeFirst);
        EXPECT_EQ(actual.substr(headerUpToPad, ourHeader - headerUpToPad), std::to_string(thread.padCount) + "*");
        // Only the blocks filled entirely by the source are compared; the files differ from the
        // block holding the source's tail on.
        const std::size_t wholeBlocks = plain.size() / 32 * 32;
        EXPECT_EQ(test::toHex(actual.substr(ourHeader, wholeBlocks)),
                  test::toHex(expected.substr(std::stoul(r["HEADER_LEN"]), wholeBlocks)));
        // Reading our body with their key texts and our pad count must give the plain file, so a
        // reader that follows the layout accepts it.
        EXPECT_EQ(test::toHex(readAsTheLayoutSays(actual.substr(ourHeader), thread.padCount, r["KEY_MATERIAL"],
                                                  r["IV_TEXT"], passes)),
                  test::toHex(plain));
    }
}

TEST_F(FileVectors, DecryptionGivesThePlainFileOrSaysThereIsNoBody) {
    for (auto& r : cases()) {
        SCOPED_TRACE(r["CASE"]);
        seam_.clear();
        const std::string source = dir_.file("encrypted");
        const std::string target = dir_.file("decrypted");
        test::writeBytes(source, readFileBytes(dataFile(r["ENCRYPTED"])));
        test::RecordingObserver observer;
        auto run = test::decryptFile(source, target, test::fromHex(r["PASSWORD_HEX"]), dir_.file("appdata"), observer);
        // These vectors hold no body: decryption reports NotEncrypted with a warning, writes no
        // target and still ends the observer once.
        if (r["EXPECT"] == "no-body") {
            EXPECT_EQ(run.outcome, JobOutcome::NotEncrypted);
            const test::RecordedMessage notEncrypted{"Warning", "", "File is not encrypted, couldn't decrypt file!", 201};
            EXPECT_EQ(seam_.messages(), std::vector<test::RecordedMessage>{notEncrypted});
            EXPECT_FALSE(fileExists(target));
            EXPECT_EQ(observer.count(test::ObservedCall::Ended), 1);
            continue;
        }
        ASSERT_EQ(run.outcome, JobOutcome::Completed);
        EXPECT_EQ(test::toHex(readFileBytes(target)), test::toHex(readFileBytes(dataFile(r["PLAIN"]))));
        EXPECT_EQ(seam_.texts(), std::vector<std::string>{"Decryption is completed."});
        // The target is removed so the next case starts without one.
        std::remove(target.c_str());
    }
}

}  // namespace
}  // namespace svk
