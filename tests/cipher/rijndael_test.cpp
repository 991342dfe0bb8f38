// The four block operations as the formats use them: key and vector from 64-digit texts, one
// block at a time, no chaining.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "cipher/ccipher.h"
#include "cipher/rijndael.h"
#include "tests/support/test_paths.h"
#include "tests/support/vector_files.h"

namespace svk {
namespace {

using test::fromHex;
using test::toHex;

std::string lower(std::string s) {
    // The cast to unsigned char keeps tolower defined for bytes above 127.
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Builds a fresh key and cipher for each call, so nothing carries over between calls; the
// direction parameter lets a test encrypt with a key made for decryption. The block is taken by
// value and returned encrypted.
std::string encryptOne(const std::string& keyText, const std::string& ivText, std::string block,
                       std::uint8_t direction = kDirectionEncrypt) {
    RijndaelKey key;
    CCipher cipher;
    EXPECT_EQ(makeKey(&key, direction, keyText.c_str()), kRijndaelOk);
    EXPECT_EQ(cipherInit(&cipher, ivText.c_str()), kRijndaelOk);
    EXPECT_EQ(blockEncrypt(&cipher, &key, reinterpret_cast<std::uint8_t*>(block.data())), kRijndaelBlockDone);
    return block;
}

std::string decryptOne(const std::string& keyText, const std::string& ivText, std::string block) {
    RijndaelKey key;
    CCipher cipher;
    EXPECT_EQ(makeKey(&key, kDirectionDecrypt, keyText.c_str()), kRijndaelOk);
    EXPECT_EQ(cipherInit(&cipher, ivText.c_str()), kRijndaelOk);
    EXPECT_EQ(blockDecrypt(&cipher, &key, reinterpret_cast<std::uint8_t*>(block.data())), kRijndaelBlockDone);
    return block;
}

TEST(Rijndael, KnownAnswersBothDirections) {
    auto cases = test::readLineRecords(test::testDataDir() + "/rijndael256.txt");
    // At least ten records, so a truncated or empty vector file fails instead of checking almost
    // nothing.
    ASSERT_GE(cases.size(), 10u);
    for (auto& c : cases) {
        const std::string &key = c[0], &iv = c[1], &pt = c[2], &ct = c[3];
        EXPECT_EQ(toHex(encryptOne(key, iv, fromHex(pt))), ct) << key;
        EXPECT_EQ(toHex(decryptOne(key, iv, fromHex(ct))), pt) << key;
        // Lower-case digits give the same key and vector.
        EXPECT_EQ(toHex(encryptOne(lower(key), lower(iv), fromHex(pt))), ct);
    }
}

TEST(Rijndael, OnlyTheFirst64CharactersOfTheKeyCount) {
    std::string key(64, 'A');
    std::string block(32, 'x');
    // Anything after the first 64 characters, even text that is not hex, leaves the result
    // unchanged.
    EXPECT_EQ(encryptOne(key + "zz not hex", std::string(64, '0'), block), encryptOne(key, std::string(64, '0'), block));
}

TEST(Rijndael, MakeKeyWithoutMaterialReusesTheHeldText) {
    RijndaelKey key;
    ASSERT_EQ(makeKey(&key, kDirectionEncrypt, std::string(64, 'c').c_str()), kRijndaelOk);
    RijndaelKey copy = key;
    EXPECT_EQ(makeKey(&key, kDirectionDecrypt, nullptr), kRijndaelOk);
    EXPECT_EQ(key.direction, kDirectionDecrypt);
    // The rebuilt round keys equal the ones made for encryption byte for byte, so the direction
    // changes only the direction field, not roundKeys.
    EXPECT_EQ(std::memcmp(key.roundKeys, copy.roundKeys, sizeof key.roundKeys), 0);
}

TEST(Rijndael, CipherInitWithoutTextKeepsTheVectorAndBadTextKeepsEarlierBytes) {
    CCipher cipher;
    ASSERT_EQ(cipherInit(&cipher, std::string(64, 'F').c_str()), kRijndaelOk);
    EXPECT_EQ(cipherInit(&cipher, nullptr), kRijndaelOk);
    // With no text the vector keeps the bytes of the earlier all-F text.
    EXPECT_EQ(cipher.iv.bytes[31], 0xFF);
    // Bad digit in byte 2: bytes 0 and 1 are already replaced, the rest keep their value.
    EXPECT_EQ(cipherInit(&cipher, ("0000x0" + std::string(58, '0')).c_str()), kRijndaelBadIv);
    EXPECT_EQ(cipher.iv.bytes[0], 0x00);
    EXPECT_EQ(cipher.iv.bytes[1], 0x00);
    EXPECT_EQ(cipher.iv.bytes[2], 0xFF);
}

TEST(Rijndael, EncryptionIgnoresTheDirectionAndBlocksAreNotChained) {
    // Half '5' and half 'e' digits, so the key bytes are not all alike.
    std::string key = std::string(32, '5') + std::string(32, 'e');
    std::string iv = std::string(64, '7');
    std::string block(32, 'q');
    EXPECT_EQ(encryptOne(key, iv, block, kDirectionDecrypt), encryptOne(key, iv, block, kDirectionEncrypt));

    // Equal plain blocks give equal cipher blocks, whatever came before them: one key object and
    // one cipher object through a run of different blocks, and the batched entry over the same run.
    const std::string alone = encryptOne(key, iv, block);
    RijndaelKey keyObject;
    CCipher cipher;
    ASSERT_EQ(makeKey(&keyObject, kDirectionEncrypt, key.c_str()), kRijndaelOk);
    ASSERT_EQ(cipherInit(&cipher, iv.c_str()), kRijndaelOk);
    std::string run = block + std::string(32, 'r') + std::string(32, 's') + block;
    for (std::size_t o = 0; o < run.size(); o += 32)
        ASSERT_EQ(blockEncrypt(&cipher, &keyObject, reinterpret_cast<std::uint8_t*>(run.data() + o)), kRijndaelBlockDone);
    EXPECT_EQ(toHex(run.substr(0, 32)), toHex(alone));
    EXPECT_EQ(toHex(run.substr(96, 32)), toHex(alone));
    // The two middle plaintexts differ, so their cipher blocks must differ as well; this catches
    // an encryption that ignores its input.
    EXPECT_NE(toHex(run.substr(32, 32)), toHex(run.substr(64, 32)));
    std::string batched = block + std::string(32, 'r') + std::string(32, 's') + block;
    // The batched entry over four blocks must give exactly what four single calls gave.
    encryptBlocks(keyObject, cipher.iv, reinterpret_cast<std::uint8_t*>(batched.data()), 4);
    EXPECT_EQ(toHex(batched), toHex(run));
}

TEST(Rijndael, RandomBlocksRoundTrip) {
    std::mt19937 rng(12345);
    auto hex = [&](int n) {
        // Lower- and upper-case hex letters are both drawn, so mixed-case key and vector texts are
        // exercised too.
        static const char d[] = "0123456789abcdefABCDEF";
        std::string s;
        for (int i = 0; i < n; ++i) s.push_back(d[rng() % 22]);
        return s;
    };
    for (int i = 0; i < 200; ++i) {
        std::string key = hex(64), iv = hex(64);
        std::string block(32, '\0');
        // Each byte is an arbitrary value, zero included; the block is held in a string of 32
        // bytes.
        for (auto& b : block) b = static_cast<char>(rng());
        EXPECT_EQ(decryptOne(key, iv, encryptOne(key, iv, block)), block);
    }
}

TEST(Rijndael, EveryBackendAgreesWithTheVectorsThroughTheBatchedEntry) {
    auto cases = test::readLineRecords(test::testDataDir() + "/rijndael256.txt");
    for (const RijndaelBackend* backend : availableRijndaelBackends()) {
        for (auto& c : cases) {
            RijndaelKey key;
            CCipher cipher;
            ASSERT_EQ(makeKey(&key, kDirectionEncrypt, c[0].c_str()), kRijndaelOk);
            ASSERT_EQ(cipherInit(&cipher, c[1].c_str()), kRijndaelOk);
            // Three copies: the batched loops must treat every block alike.
            std::string blocks = fromHex(c[2]) + fromHex(c[2]) + fromHex(c[2]);
            backend->encrypt(key, cipher.iv, reinterpret_cast<std::uint8_t*>(blocks.data()), 3);
            EXPECT_EQ(toHex(blocks), c[3] + c[3] + c[3]) << backend->name;
            // Decryption runs on the encrypted blocks in place and must bring back the plaintext
            // of every copy.
            backend->decrypt(key, cipher.iv, reinterpret_cast<std::uint8_t*>(blocks.data()), 3);
            EXPECT_EQ(toHex(blocks), c[2] + c[2] + c[2]) << backend->name;
        }
    }
}

}  // namespace
}  // namespace svk
