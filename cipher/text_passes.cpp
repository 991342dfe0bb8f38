#include "cipher/text_passes.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "cipher/base64.h"
#include "cipher/secure_wipe.h"

namespace svk {
namespace {

// A pass works on batches of this many bytes: whole blocks, and a multiple of three, so that the
// Base64 of the batches one after another is the Base64 of the whole. Small enough that all ten
// passes stay in the processor's caches.
constexpr std::size_t kBatch = 96 * kRijndaelBlockBytes;
constexpr std::size_t kBatchText = Base64EncodedSize(kBatch);
// Characters decoded at a time, and the room their bytes need.
constexpr std::size_t kPiece = kBatchText;
constexpr std::size_t kPieceRoom = Base64Decoder::partRoom(kPiece);

std::size_t paddedToBlocks(std::size_t n) {
    return (n + kRijndaelBlockBytes - 1) / kRijndaelBlockBytes * kRijndaelBlockBytes;
}

std::uint8_t* bytesOf(std::string& buffer) { return reinterpret_cast<std::uint8_t*>(buffer.data()); }

// Every pass holds a batch of bytes to encrypt and the Base64 it hands on. The last pass writes
// at `out`.
class EncryptionPipeline {
public:
    EncryptionPipeline(const RijndaelKey& key, const RijndaelIv& iv, int passes, char* out)
        : key_(key), iv_(iv), out_(out) {
        passes_.resize(static_cast<std::size_t>(passes));
        for (Pass& pass : passes_) {
            pass.blocks.assign(kBatch, '\0');
            pass.text.assign(kBatchText, '\0');
        }
    }
    EncryptionPipeline(const EncryptionPipeline&) = delete;
    EncryptionPipeline& operator=(const EncryptionPipeline&) = delete;
    ~EncryptionPipeline() {
        for (Pass& pass : passes_) {
            secureWipe(pass.blocks);
            secureWipe(pass.text);
        }
    }

    void feed(std::size_t at, const char* data, std::size_t size) {
        Pass& pass = passes_[at];
        while (size > 0) {
            const std::size_t take = std::min(size, kBatch - pass.fill);
            std::memcpy(pass.blocks.data() + pass.fill, data, take);
            pass.fill += take;
            data += take;
            size -= take;
            if (pass.fill == kBatch) write(at);
        }
    }

    // What is left of each pass, padded; the passes in order, as each one's end feeds the next.
    void finish() {
        for (std::size_t at = 0; at < passes_.size(); ++at)
            if (passes_[at].fill != 0) write(at);
    }

    std::size_t written() const { return written_; }

private:
    struct Pass {
        std::string blocks;
        std::size_t fill = 0;
        std::string text;
    };

    // Encrypts what the pass holds, padded with blanks to whole blocks, and hands its Base64 on.
    void write(std::size_t at) {
        Pass& pass = passes_[at];
        const std::size_t padded = paddedToBlocks(pass.fill);
        std::memset(pass.blocks.data() + pass.fill, kTextFiller, padded - pass.fill);
        pass.fill = 0;
        encryptBlocks(key_, iv_, bytesOf(pass.blocks), padded / kRijndaelBlockBytes);
        const std::size_t chars = Base64EncodedSize(padded);
        if (at + 1 == passes_.size()) {
            Base64EncodeInto(pass.blocks.data(), padded, out_ + written_);
            written_ += chars;
            return;
        }
        Base64EncodeInto(pass.blocks.data(), padded, pass.text.data());
        feed(at + 1, pass.text.data(), chars);
    }

    const RijndaelKey& key_;
    const RijndaelIv& iv_;
    std::vector<Pass> passes_;
    char* out_;
    std::size_t written_ = 0;
};

// Every pass decodes the characters it is given into bytes, gathers them into a batch of whole
// blocks, decrypts the batch and hands the text of its blocks on. The last pass appends to the
// plain text and keeps the last bytes of its blocks as they were decrypted, for the filler check.
class DecryptionPipeline {
public:
    DecryptionPipeline(const RijndaelKey& key, const RijndaelIv& iv, bool keyReady, std::size_t passes,
                       std::size_t fillerBytes, std::string& plain)
        : key_(key), iv_(iv), keyReady_(keyReady), plain_(plain), tail_(fillerBytes, '\0') {
        passes_.resize(passes);
        for (Pass& pass : passes_) {
            pass.blocks.assign(kBatch, '\0');
            pass.bytes.assign(kPieceRoom, '\0');
        }
    }
    DecryptionPipeline(const DecryptionPipeline&) = delete;
    DecryptionPipeline& operator=(const DecryptionPipeline&) = delete;
    ~DecryptionPipeline() {
        for (Pass& pass : passes_) {
            secureWipe(pass.blocks);
            secureWipe(pass.bytes);
            char rest[2];
            pass.decoder.finish(rest);
            secureWipe(rest, sizeof rest);
        }
        secureWipe(tail_);
    }

    void feed(std::size_t at, const char* text, std::size_t length) {
        Pass& pass = passes_[at];
        pass.received += length;
        while (length > 0) {
            const std::size_t piece = std::min(length, kPiece);
            const std::size_t n = pass.decoder.decodePart(std::string_view(text, piece), pass.bytes.data());
            gather(at, n);
            text += piece;
            length -= piece;
        }
    }

    // The last group of each pass's Base64 and its last whole blocks (a part block is dropped);
    // the passes in order, as each one's end feeds the next.
    void finish() {
        for (std::size_t at = 0; at < passes_.size(); ++at) {
            Pass& pass = passes_[at];
            gather(at, pass.decoder.finish(pass.bytes.data()));
            pass.fill -= pass.fill % kRijndaelBlockBytes;
            if (pass.fill != 0) decrypt(at);
        }
    }

    // The first pass that was given nothing, or the number of passes.
    std::size_t firstEmptyPass() const {
        for (std::size_t at = 0; at < passes_.size(); ++at)
            if (passes_[at].received == 0) return at;
        return passes_.size();
    }

    // True when the last pass's blocks ended in at least tail_.size() blanks.
    bool fillerIntact() const {
        return decryptedLast_ >= tail_.size() &&
               std::all_of(tail_.begin(), tail_.end(), [](char c) { return c == kTextFiller; });
    }

private:
    struct Pass {
        Base64Decoder decoder;
        std::string bytes;   // what the decoder gave from the latest piece
        std::string blocks;  // the batch being gathered
        std::size_t fill = 0;
        std::size_t received = 0;
    };

    // Moves the decoded bytes into the batch, decrypting each batch as it fills.
    void gather(std::size_t at, std::size_t count) {
        Pass& pass = passes_[at];
        const char* from = pass.bytes.data();
        while (count > 0) {
            const std::size_t take = std::min(count, kBatch - pass.fill);
            std::memcpy(pass.blocks.data() + pass.fill, from, take);
            pass.fill += take;
            from += take;
            count -= take;
            if (pass.fill == kBatch) decrypt(at);
        }
    }

    // Decrypts the pass's batch of whole blocks and hands on their text.
    void decrypt(std::size_t at) {
        Pass& pass = passes_[at];
        // Without a key (reported by the cipher) nothing is decrypted, so nothing is handed on.
        const std::size_t size = keyReady_ ? pass.fill : 0;
        pass.fill = 0;
        decryptBlocks(key_, iv_, bytesOf(pass.blocks), size / kRijndaelBlockBytes);
        const bool last = at + 1 == passes_.size();
        if (last) keepTail(pass.blocks.data(), size);
        const std::size_t length = JoinBlocksToZeroInPlace(pass.blocks.data(), size);
        if (last)
            plain_.append(pass.blocks.data(), length);
        else
            feed(at + 1, pass.blocks.data(), length);
    }

    // The last tail_.size() bytes of everything the last pass decrypted.
    void keepTail(const char* blocks, std::size_t size) {
        decryptedLast_ += size;
        const std::size_t keep = tail_.size();
        if (keep == 0 || size == 0) return;
        if (size >= keep) {
            std::memcpy(tail_.data(), blocks + size - keep, keep);
        } else {
            std::memmove(tail_.data(), tail_.data() + size, keep - size);
            std::memcpy(tail_.data() + keep - size, blocks, size);
        }
    }

    const RijndaelKey& key_;
    const RijndaelIv& iv_;
    const bool keyReady_;
    std::vector<Pass> passes_;
    std::string& plain_;
    std::string tail_;
    std::size_t decryptedLast_ = 0;
};

// The passes a body of `length` characters can feed at all: every pass leaves at most three
// bytes for four characters, so after this many the text is gone and the next pass is given
// nothing. Keeps a hostile pass count from asking for millions of passes.
std::size_t passesWithInput(std::size_t length) {
    std::size_t passes = 1;
    for (; length != 0; length = length / 4 * 3 + length % 4 * 3 / 4) ++passes;
    return passes;
}

}  // namespace

std::size_t TextPassesBodyLength(std::size_t length, int passes) {
    for (int pass = 0; pass < passes; ++pass) length = Base64EncodedSize(paddedToBlocks(length));
    return length;
}

bool WriteTextPasses(CCipher& cipher, std::string_view plain, std::size_t filler, int passes, std::string& text) {
    if (passes <= 0) {
        text.append(plain);
        return true;
    }
    RijndaelKey key;
    if (!cipher.prepareKey(key, kDirectionEncrypt)) return false;
    const std::size_t start = text.size();
    const std::size_t length = TextPassesBodyLength(plain.size() + filler, passes);
    // One byte more: a caller that ends the text with a line break does not move it.
    text.reserve(start + length + 1);
    text.resize(start + length);
    EncryptionPipeline pipeline(key, cipher.iv, passes, text.data() + start);
    pipeline.feed(0, plain.data(), plain.size());
    const std::string blanks(std::min<std::size_t>(filler, kBatch), kTextFiller);
    for (std::size_t left = filler; left > 0; left -= std::min(left, blanks.size()))
        pipeline.feed(0, blanks.data(), std::min(left, blanks.size()));
    pipeline.finish();
    return pipeline.written() == length;
}

DecryptResult ReadTextPasses(CCipher& cipher, std::string_view body, std::int32_t passes, std::int32_t padCount,
                             bool checkFiller) {
    DecryptResult result;
    const auto pad = static_cast<std::size_t>(std::max(padCount, 0));
    if (passes <= 0) {
        result.status = DecryptStatus::Ok;
        result.plain.assign(body.substr(0, body.size() >= pad ? body.size() - pad : body.size()));
        return result;
    }
    RijndaelKey key;
    // An empty body decrypts nothing and needs no key.
    const bool keyReady = body.empty() || cipher.prepareKey(key, kDirectionDecrypt);
    const std::size_t count = std::min(static_cast<std::size_t>(passes), passesWithInput(body.size()));
    // Room for the most the passes can leave, so that the plain text never moves (a move would
    // leave a copy behind in freed memory).
    std::size_t most = body.size();
    for (std::size_t pass = 0; pass < count; ++pass) most = most / 4 * 3 + most % 4 * 3 / 4;
    result.plain.reserve(most);
    {
        DecryptionPipeline pipeline(key, cipher.iv, keyReady, count, checkFiller ? pad : 0, result.plain);
        pipeline.feed(0, body.data(), body.size());
        pipeline.finish();
        const std::size_t empty = pipeline.firstEmptyPass();
        if (empty < static_cast<std::size_t>(passes)) {
            // An empty body is not encrypted; a later pass given nothing is what a wrong password
            // makes of the Base64 of an earlier one.
            if (empty > 0 && checkFiller) result.status = DecryptStatus::WrongPassword;
        } else if (checkFiller && !pipeline.fillerIntact()) {
            result.status = DecryptStatus::WrongPassword;
        } else {
            result.status = DecryptStatus::Ok;
        }
    }
    if (result.status != DecryptStatus::Ok) {
        secureWipe(result.plain);
        return result;
    }
    if (result.plain.size() >= pad) result.plain.resize(result.plain.size() - pad);
    return result;
}

}  // namespace svk
