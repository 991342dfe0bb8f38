// The modern format against the known answers of an independent implementation, at the edges of
// its chunks, and against damaged, cut, re-ordered and hostile containers.
#include <gtest/gtest.h>

#include "cipher/encrypted_text.h"
#include "cipher/modern_armor.h"
#include "cipher/modern_chunks.h"
#include "cipher/modern_container.h"
#include "cipher/modern_key_cost.h"
#include "cipher/modern_messages.h"
#include "tests/modern/modern_vectors.h"
#include "tests/support/recording_seam.h"
#include "tests/support/test_paths.h"

namespace svk {
namespace {

using test::toHex;

// For each known-answer case the vector's fixed header is sealed and the bytes and armored text
// are compared, then the other implementation's container is parsed and opened. The text case has
// no container hex, so its container is recovered from the armored text through detectModernText.
TEST(ModernFormat, KnownAnswersBothWays) {
    for (const auto& v : test::readModernVectors()) {
        SCOPED_TRACE("case " + v.name);
        // The vector's header supplies the salt, nonce prefix and parameters, so the sealed bytes
        // can be compared with the vector's byte for byte.
        auto sealed = sealModernContainer(v.plain, v.password, v.header);
        ASSERT_EQ(sealed.status, ModernStatus::Ok);
        if (!v.container.empty()) {
            EXPECT_EQ(toHex(sealed.container), toHex(v.container));
        }
        if (!v.text.empty()) {
            EXPECT_EQ(armorModernContainer(sealed.container), v.text);
        }

        const std::string theirs = v.container.empty() ? detectModernText(v.text).container : v.container;
        auto header = parseModernHeader(theirs);
        ASSERT_TRUE(header);
        EXPECT_EQ(*header, v.header);
        // Opening with one worker and with three must give the same plain, so how chunks are
        // shared among workers cannot change the result.
        for (int workers : {1, 3}) {
            auto opened = openModernContainer(theirs, v.password, workers);
            ASSERT_EQ(opened.status, ModernStatus::Ok);
            EXPECT_EQ(toHex(opened.plain), toHex(v.plain));
        }
    }
}

TEST(ModernFormat, RoundTripsAtChunkEdges) {
    const ModernHeader header = test::quickHeader(12);
    const std::size_t c = header.chunkBytes();
    // At exponent 12 a chunk holds c = 4096 bytes. Sizes 0, 1 and c - 1 give one chunk, c gives
    // one full chunk, c + 1 gives two chunks, and 3c + 5 gives four chunks, the last holding 5
    // bytes.
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, c - 1, c, c + 1, 3 * c + 5}) {
        SCOPED_TRACE(size);
        const std::string plain = test::patternBytes(size, static_cast<unsigned>(size));
        // This is a ceiling division with a floor of one, so an empty plain still seals as one
        // chunk with a tag. For 3c + 5 it gives (4c + 4) / c = 4.
        const std::size_t chunks = std::max<std::size_t>(1, (size + c - 1) / c);
        std::string reference;
        for (int workers : {1, 2, 5}) {
            auto sealed = sealModernContainer(plain, "edge", header, workers);
            ASSERT_EQ(sealed.status, ModernStatus::Ok);
            // The sealed length is the header, plus the plain, plus one tag per chunk. Size 0
            // therefore gives the header and a single tag.
            EXPECT_EQ(sealed.container.size(), kModernHeaderBytes + size + chunks * kModernTagBytes);
            // The number of workers changes no byte.
            if (reference.empty()) reference = sealed.container;
            EXPECT_EQ(sealed.container, reference);
            auto opened = openModernContainer(sealed.container, "edge", workers);
            ASSERT_EQ(opened.status, ModernStatus::Ok);
            EXPECT_EQ(opened.plain, plain);
        }
    }
}

// Without a header argument, sealing uses the writer's parameters and draws a new salt and nonce
// prefix. Two seals of the same text under the same password therefore differ after the header,
// and each still opens.
TEST(ModernFormat, WriterParametersAndFreshSaltAndPrefix) {
    auto a = sealModernContainer("same text", "pw");
    auto b = sealModernContainer("same text", "pw");
    ASSERT_EQ(a.status, ModernStatus::Ok);
    ASSERT_EQ(b.status, ModernStatus::Ok);
    auto ha = parseModernHeader(a.container);
    auto hb = parseModernHeader(b.container);
    ASSERT_TRUE(ha && hb);
    // These are 64 MiB and 3 passes, the figures the key-cost message quotes for this program.
    EXPECT_EQ(ha->parameters, (ModernParameters{20, 3, 65536, 1}));
    EXPECT_NE(ha->salt, hb->salt);
    EXPECT_NE(ha->noncePrefix, hb->noncePrefix);
    EXPECT_NE(a.container.substr(kModernHeaderBytes), b.container.substr(kModernHeaderBytes));
    EXPECT_EQ(openModernContainer(a.container, "pw").plain, "same text");
}

// XOR with 0x04 changes exactly one bit at `at`. The string is taken by value, so `good` stays
// intact for the other cases.
std::string flipBit(std::string s, std::size_t at) {
    s[at] = static_cast<char>(s[at] ^ 0x04);
    return s;
}

// Every way a container can be changed after sealing, and what the reader must say to it.
TEST(ModernFormat, DamageIsRefusedWithItsMessage) {
    const ModernHeader header = test::quickHeader(12);
    // A sealed chunk is its plain bytes plus a tag, so whole chunk i starts at the header length
    // plus i times this stride.
    const std::size_t sealedChunk = header.chunkBytes() + kModernTagBytes;
    const std::string plain = test::patternBytes(3 * header.chunkBytes() + 5);  // four chunks
    const std::string good = sealModernContainer(plain, "pw", header).container;
    // One whole chunk: what follows it makes it a chunk that is not the last, which opens only
    // as the last. (After a shorter last chunk, appended bytes become part of it: when that is
    // chunk 0, nothing can tell this from a wrong password.)
    const std::string single = sealModernContainer(test::patternBytes(header.chunkBytes()), "pw", header).container;
    // chunkAt(1) - 1 is the last byte of chunk 0's tag, and chunkAt(3) is where chunk 2 ends.
    auto chunkAt = [&](std::size_t i) { return kModernHeaderBytes + i * sealedChunk; };
    // Both chunks are copied out of `good`, so the replacements keep every length and only the
    // order of chunks i and j changes.
    auto swapChunks = [&](std::size_t i, std::size_t j) {
        std::string s = good;
        std::string a = good.substr(chunkAt(i), sealedChunk);
        std::string b = good.substr(chunkAt(j), sealedChunk);
        s.replace(chunkAt(i), sealedChunk, b);
        s.replace(chunkAt(j), sealedChunk, a);
        return s;
    };
    const char* wrong = kWrongPassword;
    const char* changed = kTextChangedOrCut;
    const char* notEncrypted = kTextNotEncrypted;
    struct Case {
        const char* what;
        std::string container;
        ModernStatus status;
        const char* message;
        const char* caption;
    };
    // In the table, bytes the reader checks outside the ciphers (the magic, a reserved byte, a
    // too-short input) give NotThisFormat with a Warning. Any change to the header's other fields,
    // or to chunk 0 or its tag, gives WrongPassword, also a Warning. Changes to later chunks,
    // cuts, appends and re-ordering give Damaged with an Error caption.
    const Case cases[] = {
        {"bit in the magic", flipBit(good, 3), ModernStatus::NotThisFormat, notEncrypted, "Warning"},
        {"bit in a reserved byte", flipBit(good, 45), ModernStatus::NotThisFormat, notEncrypted, "Warning"},
        // The header is every chunk's associated data: a change in it is a wrong key or nonce.
        {"bit in the salt", flipBit(good, 25), ModernStatus::WrongPassword, wrong, "Warning"},
        {"bit in the nonce prefix", flipBit(good, 40), ModernStatus::WrongPassword, wrong, "Warning"},
        {"bit in the passes", flipBit(good, 12), ModernStatus::WrongPassword, wrong, "Warning"},
        {"bit in chunk 0", flipBit(good, chunkAt(0) + 100), ModernStatus::WrongPassword, wrong, "Warning"},
        {"bit in chunk 0's tag", flipBit(good, chunkAt(1) - 1), ModernStatus::WrongPassword, wrong, "Warning"},
        {"bit in chunk 2", flipBit(good, chunkAt(2) + 7), ModernStatus::Damaged, changed, "Error"},
        {"bit in the last chunk's tag", flipBit(good, good.size() - 1), ModernStatus::Damaged, changed, "Error"},
        {"cut after chunk 2", good.substr(0, chunkAt(3)), ModernStatus::Damaged, changed, "Error"},
        {"cut after chunk 0", good.substr(0, chunkAt(1)), ModernStatus::Damaged, changed, "Error"},
        {"cut inside chunk 1", good.substr(0, chunkAt(1) + 1000), ModernStatus::Damaged, changed, "Error"},
        {"cut inside the last chunk's tag", good.substr(0, good.size() - 3), ModernStatus::Damaged, changed, "Error"},
        {"cut to the header", good.substr(0, kModernHeaderBytes), ModernStatus::Damaged, changed, "Error"},
        {"cut to a few bytes", good.substr(0, 20), ModernStatus::NotThisFormat, notEncrypted, "Warning"},
        {"one byte appended", good + "x", ModernStatus::Damaged, changed, "Error"},
        {"a tag's worth appended", good + std::string(16, 'x'), ModernStatus::Damaged, changed, "Error"},
        {"a chunk appended", good + good.substr(chunkAt(1), sealedChunk), ModernStatus::Damaged, changed, "Error"},
        {"bytes after a single whole chunk", single + std::string(40, '\0'), ModernStatus::Damaged, changed, "Error"},
        {"chunks 1 and 2 swapped", swapChunks(1, 2), ModernStatus::Damaged, changed, "Error"},
        {"chunk 1 twice", good.substr(0, chunkAt(2)) + good.substr(chunkAt(1)), ModernStatus::Damaged, changed, "Error"},
    };
    // Each case gets its own RecordingSeam. Opening must leave the plain empty and post nothing.
    // Only reportModernFailure then posts exactly one message, whose caption and text follow from
    // the status.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::RecordingSeam seam;
        auto opened = openModernContainer(c.container, "pw", 3);
        EXPECT_EQ(opened.status, c.status);
        EXPECT_TRUE(opened.plain.empty());
        EXPECT_TRUE(seam.messages().empty()) << "opening itself reports nothing";
        reportModernFailure(opened.status, ModernSubject::Text);
        ASSERT_EQ(seam.messages().size(), 1u);
        EXPECT_EQ(seam.messages()[0].caption, c.caption);
        EXPECT_EQ(seam.messages()[0].text, c.message);
    }
    // The cases worked on copies, so the untouched container still opens to the original plain.
    EXPECT_EQ(openModernContainer(good, "pw").plain, plain) << "the original still opens";
}

TEST(ModernFormat, WrongPasswordWhateverElseIsWrong) {
    const ModernHeader header = test::quickHeader(12);
    // With 10000 bytes at 4096 per chunk, `many` holds three chunks: 4096, 4096 and 1808 bytes.
    const std::string one = sealModernContainer("short", "right", header).container;
    const std::string many = sealModernContainer(test::patternBytes(10000), "right", header).container;
    // Appending "xyz" lengthens the last chunk, yet a wrong password is still reported as
    // WrongPassword and not as Damaged.
    for (const std::string& container : {one, many, many + "xyz"}) {
        test::RecordingSeam seam;
        auto opened = openModernContainer(container, "wrong");
        EXPECT_EQ(opened.status, ModernStatus::WrongPassword);
        EXPECT_TRUE(opened.plain.empty());
        reportModernFailure(opened.status, ModernSubject::File);
        EXPECT_EQ(seam.texts(), std::vector<std::string>{kWrongPassword});
    }
    // An empty password counts as one more wrong password.
    EXPECT_EQ(openModernContainer(one, "").status, ModernStatus::WrongPassword);
    EXPECT_EQ(openModernContainer(one, "right").plain, "short");
}

// A header with any field out of range is not this format: it is never given to Argon2 nor
// used to size anything.
TEST(ModernFormat, HostileHeadersAreNotThisFormat) {
    // The one-byte plain is sealed under the quick header. `with` then overwrites consecutive
    // bytes of a copy, starting at the given offset.
    const std::string good = sealModernContainer("x", "pw", test::quickHeader(12)).container;
    auto with = [&](std::size_t offset, std::initializer_list<std::uint8_t> bytes) {
        std::string s = good;
        for (std::uint8_t b : bytes) s[offset++] = static_cast<char>(b);
        return s;
    };
    struct Case {
        const char* what;
        std::string container;
    };
    // Multi-byte fields are written low byte first: "passes 1 + 2^24" is bytes 1, 0, 0, 1, and 1
    // GiB, which is 1048576 KiB, is 0x00, 0x00, 0x10, 0x00. "lanes 9" also writes 1 pass and 256
    // KiB, so only the lane count is out of range. "memory below 8 per lane" writes 2 lanes with
    // 15 KiB.
    const Case cases[] = {
        {"magic without CR LF", with(6, {'\n', '\r'})},
        {"version 2", with(5, {'2'})},
        {"key derivation 0", with(8, {0})},
        {"key derivation 2", with(8, {2})},
        {"cipher 0", with(9, {0})},
        {"cipher 2", with(9, {2})},
        {"chunk exponent 11", with(10, {11})},
        {"chunk exponent 25", with(10, {25})},
        {"chunk exponent 255", with(10, {255})},
        {"lanes 0", with(11, {0})},
        {"lanes 9", with(11, {9, 1, 0, 0, 0, 0, 1, 0, 0})},
        {"passes 0", with(12, {0, 0, 0, 0})},
        {"passes 11", with(12, {11, 0, 0, 0})},
        {"passes 2^32 - 1", with(12, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"passes 1 + 2^24", with(12, {1, 0, 0, 1})},
        {"memory 7 KiB", with(16, {7, 0, 0, 0})},
        {"memory below 8 per lane", with(11, {2, 1, 0, 0, 0, 15, 0, 0, 0})},
        {"memory 1 GiB + 1 KiB", with(16, {0x01, 0x00, 0x10, 0x00})},
        {"memory 4 GiB", with(16, {0x00, 0x00, 0x40, 0x00})},
        {"memory 2^32 - 1 KiB", with(16, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"reserved byte 43", with(43, {1})},
        {"reserved byte 47", with(47, {0x80})},
        {"47 bytes only", good.substr(0, 47)},
        {"nothing", ""},
    };
    // Every hostile header must fail at all three entry points: the parse returns nothing, and
    // both inspect and open report NotThisFormat.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(parseModernHeader(c.container));
        EXPECT_EQ(inspectModernContainer(c.container), ModernStatus::NotThisFormat);
        EXPECT_EQ(openModernContainer(c.container, "pw").status, ModernStatus::NotThisFormat);
    }
    // The edges of every range are this format.
    const std::pair<const char*, std::string> edges[] = {
        {"chunk exponent 24", with(10, {24})},
        {"8 lanes with 64 KiB", with(11, {8, 1, 0, 0, 0, 64, 0, 0, 0})},
        {"10 passes", with(12, {10, 0, 0, 0})},
        {"memory 1 GiB", with(16, {0x00, 0x00, 0x10, 0x00})},
    };
    // Only the parse is checked here. The chunk was sealed under the original header, so these
    // edge headers would not open it.
    for (const auto& [what, container] : edges) EXPECT_TRUE(parseModernHeader(container)) << what;
}

// The chunks are sized from the length of what is there, never from the header alone: a header
// saying 16 MiB chunks over a few bytes gets a plain buffer of those few bytes.
TEST(ModernFormat, LayoutFollowsTheBytesPresent) {
    // c is the plain size of a chunk at exponent 12, and s is a sealed chunk (c plus its tag),
    // after the 48-byte header.
    const std::uint64_t c = 4096;
    const std::uint64_t s = c + kModernTagBytes;
    struct Case {
        std::uint64_t length;
        bool any;
        std::uint64_t chunks, lastPlain, stray;
    };
    // Below 48 + 16 bytes not even an empty chunk fits. Exactly 64 bytes is one empty chunk. After
    // a full sealed chunk, up to 15 extra bytes are stray, while 16 make a second, empty chunk. In
    // 48 + 3s + 21, the last chunk holds 21 - 16 = 5 plain bytes.
    const Case cases[] = {
        {47, false, 0, 0, 0},
        {48 + 15, false, 0, 0, 0},
        {48 + 16, true, 1, 0, 0},
        {48 + 17, true, 1, 1, 0},
        {48 + s, true, 1, c, 0},
        {48 + s + 15, true, 1, c, 15},
        {48 + s + 16, true, 2, 0, 0},
        {48 + 3 * s + 21, true, 4, 5, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.length);
        auto layout = layoutForContainer(k.length, 12);
        ASSERT_EQ(layout.has_value(), k.any);
        if (!layout) continue;
        EXPECT_EQ(layout->chunkCount, k.chunks);
        EXPECT_EQ(layout->lastPlainBytes, k.lastPlain);
        EXPECT_EQ(layout->strayBytes, k.stray);
        // The layout accounts for every byte: the sealed length plus the stray bytes equals the
        // input, and the plain never exceeds it.
        EXPECT_EQ(layout->containerLength() + layout->strayBytes, k.length);
        EXPECT_LE(layout->plainLength(), k.length);
    }
    // Exponent 24 is the largest allowed. The 3 bytes after the header and one tag still give a
    // plain length of 3.
    auto big = layoutForContainer(48 + 16 + 3, 24);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->plainLength(), 3u);
    // 2^44 bytes at 2^12 per chunk is 2^32 chunks, indices 0 to 2^32 - 1, which is exactly what 4
    // bytes count. One more byte would need index 2^32.
    EXPECT_FALSE(layoutForPlain((std::uint64_t{1} << 44) + 1, 12)) << "more chunks than 4 bytes count";
    EXPECT_TRUE(layoutForPlain(std::uint64_t{1} << 44, 12));
}

// The 12-byte nonce is the quick header's 7-byte prefix (0xC0 upward), then the chunk index
// big-endian in 4 bytes, then 01 for the last chunk or 00 otherwise.
TEST(ModernFormat, NonceIsPrefixIndexAndLastFlag) {
    ModernHeader header = test::quickHeader(12);
    const ModernHeaderBytes bytes = encodeModernHeader(header);
    auto nonce = modernChunkNonce(bytes, 0x01020304, true);
    EXPECT_EQ(toHex(std::string(nonce.begin(), nonce.end())), "C0C1C2C3C4C5C6" "01020304" "01");
    nonce = modernChunkNonce(bytes, 0xFFFFFFFF, false);
    EXPECT_EQ(toHex(std::string(nonce.begin(), nonce.end())), "C0C1C2C3C4C5C6" "FFFFFFFF" "00");
}

// Six reports give four messages, because Cancelled and Ok post nothing. KeyOutOfMemory's third
// argument is in KiB: 1048576 appears as 1024 MiB. CipherFailed's message carries the group title
// "AES-GCM", and every message uses the exclamation icon.
TEST(ModernFormat, FailureMessages) {
    test::RecordingSeam seam;
    reportModernFailure(ModernStatus::Damaged, ModernSubject::File);
    reportModernFailure(ModernStatus::NotThisFormat, ModernSubject::File);
    reportModernFailure(ModernStatus::KeyOutOfMemory, ModernSubject::Text, 1048576);
    reportModernFailure(ModernStatus::CipherFailed, ModernSubject::Text);
    reportModernFailure(ModernStatus::Cancelled, ModernSubject::File);
    reportModernFailure(ModernStatus::Ok, ModernSubject::File);
    auto m = seam.messages();
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[0].text, "File couldn't be decrypted as it was changed or cut after encryption.\nNothing was written.");
    EXPECT_EQ(m[0].caption, "Error");
    EXPECT_EQ(m[1].text, "File couldn't be decrypted as it wasn't encrypted.");
    EXPECT_EQ(m[2].text, "Not enough memory to derive the key (1024 MiB are needed).");
    EXPECT_EQ(m[3].groupTitle, "AES-GCM");
    for (auto& r : m) EXPECT_EQ(r.icon, kIconExclamation);
}

// Headers far above what our writer uses are told before a key is derived; ours and anything up
// to 256 MiB and 10 passes are not.
TEST(ModernKeyCost, OnlyHeadersFarAboveOursAreTold) {
    struct Case {
        std::uint32_t memoryKiB;
        std::uint32_t passes;
        bool told;
    } cases[] = {
        {kModernWriterParameters.memoryKiB, kModernWriterParameters.passes, false},
        {256 * 1024, 10, false},
        {256 * 1024 + 1, 1, true},
        {8, 11, true},
        {kModernMaxMemoryKiB, 1, true},
    };
    for (const Case& c : cases) {
        ModernParameters p = kModernWriterParameters;
        p.memoryKiB = c.memoryKiB;
        p.passes = c.passes;
        EXPECT_EQ(modernKeyCostIsHigh(p), c.told) << c.memoryKiB << " KiB, " << c.passes << " passes";
        // Only parameters in range can be encoded as a header, so the 11-pass case checks the cost
        // rule alone and skips the header warning.
        if (!modernParametersInRange(p)) continue;
        ModernHeader header;
        header.parameters = p;
        const ModernHeaderBytes bytes = encodeModernHeader(header);
        const auto warning = modernKeyCostWarning(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), ModernSubject::File);
        EXPECT_EQ(warning.has_value(), c.told);
    }
    // Bytes that do not parse as a header give no warning at all.
    EXPECT_FALSE(modernKeyCostWarning("not the modern format at all, just words", ModernSubject::Text));
    // The memory is shown in MiB (1024 * 1024 KiB is 1024 MiB), "pass" is singular for 1, and the
    // program's own 64 MiB and 3 passes are quoted beside it.
    EXPECT_EQ(modernKeyCostText({20, 1, 1024 * 1024, 4}, ModernSubject::Text),
              "This text asks for 1024 MiB of memory and 1 pass to derive its key, far more than this program uses "
              "(64 MiB and 3 passes). Every try of a password takes that memory and may take long.");
}

}  // namespace
}  // namespace svk
