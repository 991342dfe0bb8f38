// The cipher object: text encryption of `data`, block decryption cut at zero bytes, sealing to a file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "cipher/base64.h"
#include "cipher/ccipher.h"
#include "tests/support/recording_seam.h"
#include "tests/support/test_paths.h"

namespace svk {
namespace {

// Fills the key texts with 64 characters each; the bad-key test below shows that 63 key characters
// or a one-character IV make every cipher call fail instead.
void setKeys(CCipher& c) {
    c.keyMaterial = std::string(64, 'A');
    c.ivText = std::string(64, 'B');
}

TEST(CCipher, EncryptDataPadsWithBlanksAndDecryptBytesCutsAtZero) {
    CCipher c;
    setKeys(c);
    c.data = "abc";
    std::string b64 = c.EncryptData();
    // "abc" is blank-padded to one 32-byte block, and Base64 of 32 bytes takes 11 groups of 4
    // characters, which makes 44.
    EXPECT_EQ(b64.size(), 44u);
    std::string bytes = Base64Decode(b64);
    // Decryption keeps the blank filler: 3 letters plus 29 blanks make the whole 32-byte block.
    EXPECT_EQ(c.DecryptBytes(bytes.data(), bytes.size()), "abc" + std::string(29, ' '));

    // A zero byte ends its block only; the next block is still appended; a partial block is ignored.
    c.data = std::string("x\0yy", 4) + std::string(28, 'z') + "second";
    // 4 + 28 + 6 = 38 bytes pad to two blocks. The first block yields only "x" because of its zero
    // byte, and the second yields "second" plus 26 blanks.
    bytes = Base64Decode(c.EncryptData());
    // Four extra bytes form a partial block, which DecryptBytes drops.
    bytes += "tail";
    EXPECT_EQ(c.DecryptBytes(bytes.data(), bytes.size()), "x" + std::string("second") + std::string(26, ' '));

    c.data.clear();
    // Empty data makes no block, so the Base64 is empty rather than one block of blanks.
    EXPECT_EQ(c.EncryptData(), "");
}

// A block of 32 bytes: `fill` everywhere, a zero byte at `zeroAt` (none for 32 or more).
std::string block(char fill, std::size_t zeroAt = 32) {
    std::string b(32, fill);
    if (zeroAt < 32) b[zeroAt] = '\0';
    return b;
}

// Both the copying and the in-place join must give the same text, and a zero byte only shortens
// its own block.
TEST(CCipher, BlocksJoinToTheirFirstZeroByte) {
    // Bytes that look like zeros to a careless word-wide test (0x01 before 0x80, 0xFF) are kept;
    // zeros at the edges of every eight-byte word cut the block there.
    const std::string traps = std::string("\x01\x80\xFF\x01\x01\x80\x80\x7F", 8);
    const struct {
        const char* what;
        std::string blocks;
        std::string text;
    } cases[] = {
        {"nothing", "", ""},
        {"no zero", block('a') + block('b'), block('a') + block('b')},
        {"zero first", block('a', 0) + block('b'), block('b')},
        {"zero last", block('a', 31) + block('b'), std::string(31, 'a') + block('b')},
        {"zero at 7", block('a', 7) + block('b', 8), std::string(7, 'a') + std::string(8, 'b')},
        {"zero at 15, 16", block('a', 15) + block('b', 16), std::string(15, 'a') + std::string(16, 'b')},
        {"zero at 23, 24", block('a', 23) + block('b', 24), std::string(23, 'a') + std::string(24, 'b')},
        {"after a cut block", block('a', 3) + block('b') + block('c'), "aaa" + block('b') + block('c')},
        {"near-zero bytes", traps + traps + traps + traps, traps + traps + traps + traps},
        {"part block dropped", block('a') + "tail", block('a')},
        {"only a part block", "short", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JoinBlocksToZero(c.blocks), c.text) << c.what;
        std::string inPlace = c.blocks;
        // The in-place variant returns the kept length, and resize cuts the buffer to it.
        inPlace.resize(JoinBlocksToZeroInPlace(inPlace.data(), inPlace.size()));
        EXPECT_EQ(inPlace, c.text) << c.what;
    }
}

TEST(CCipher, BadKeyTextsAreReportedAsCipherErrors) {
    struct Case {
        std::string key, iv, message;
    } cases[] = {{std::string(63, 'A'), std::string(64, 'B'), "makeKey error!"},
                 {std::string(64, 'A'), "B", "cipherInit error!"}};
    // Each case runs three failing calls, and each call must report once with the same message.
    for (const Case& c : cases) {
        test::RecordingSeam seam;
        CCipher cipher;
        cipher.keyMaterial = c.key;
        cipher.ivText = c.iv;
        cipher.data = "text";
        EXPECT_EQ(cipher.EncryptData(), "");
        // The buffer holds 34 characters but only 32 are passed: one whole block.
        EXPECT_EQ(cipher.DecryptBytes("0123456789012345678901234567890123", 32), "");
        test::TempDir dir;
        EXPECT_FALSE(cipher.SealDataToFile(dir.file("sealed")));
        auto messages = seam.messages();
        // One message each from EncryptData, DecryptBytes and SealDataToFile.
        ASSERT_EQ(messages.size(), 3u);
        for (auto& m : messages) {
            EXPECT_EQ(m.caption, "Error");
            EXPECT_EQ(m.groupTitle, "AES");
            EXPECT_EQ(m.text, c.message);
            EXPECT_EQ(m.icon, 201);
        }
        struct stat st;
        // A nonzero stat result means the key failure stopped the file from being created.
        EXPECT_NE(stat(dir.file("sealed").c_str(), &st), 0) << "no file on a key failure";
    }
}

TEST(CCipher, SealDataToFileWritesOnlyBlocks) {
    test::TempDir dir;
    CCipher c;
    setKeys(c);
    c.data = std::string(40, 'k');
    ASSERT_TRUE(c.SealDataToFile(dir.file("forms")));
    std::string sealed = test::readFileBytes(dir.file("forms"));
    // 40 bytes pad to two 32-byte blocks, and the file holds the raw 64 bytes, not their Base64.
    ASSERT_EQ(sealed.size(), 64u);
    EXPECT_EQ(c.DecryptBytes(sealed.data(), sealed.size()), std::string(40, 'k') + std::string(24, ' '));

    c.data.clear();
    // Empty data still succeeds and leaves the file empty, replacing the earlier 64 bytes.
    ASSERT_TRUE(c.SealDataToFile(dir.file("forms")));
    EXPECT_EQ(test::readFileBytes(dir.file("forms")), "");
}

TEST(CCipher, SealDataToFileReportsTheOpenCause) {
    test::RecordingSeam seam;
    CCipher c;
    setKeys(c);
    c.data = "x";
    // The folder does not exist, so opening fails before anything is written.
    EXPECT_FALSE(c.SealDataToFile("/nonexistent-folder/forms.dat"));
    ASSERT_EQ(seam.texts().size(), 1u);
    // The message carries errno, here 2 for a missing path.
    EXPECT_EQ(seam.texts()[0], "File open error 2");  // ENOENT
    EXPECT_EQ(seam.messages()[0].caption, "Error");
}

}  // namespace
}  // namespace svk
