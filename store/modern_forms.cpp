/*
 * Turns the stored-password list into the padded layout of forms.svk and back, and seals or opens
 * that layout as one modern container. A store key comes from newModernStoreKey or from a
 * successful openModernForms, and sealModernForms reuses it for every save, drawing only a new
 * nonce prefix. recordOfModernStoreKey gives what the configuration keeps of that key;
 * openModernForms checks a file against such a record to tell a changed header, a wrong password
 * and a damaged record apart.
 */
#include "store/modern_forms.h"

#include <algorithm>
#include <cstring>

#include "cipher/modern_chunk_run.h"
#include "cipher/modern_chunks.h"
#include "cipher/modern_key_cost.h"
#include "cipher/secure_wipe.h"
#include "cipher/sha256.h"
#include "platform/core/random.h"
#include "store/byte_reader.h"
#include "store/hex_text.h"

namespace svk {

namespace {

// The header bytes that fix the key: magic, ids, parameters and salt (not the nonce prefix).
constexpr std::size_t kKeyedHeaderBytes = 36;
// Only the first 16 of the 32 digest bytes are kept, as 32 hexadecimal digits.
constexpr std::size_t kKeyCheckBytes = 16;
constexpr std::string_view kKeyCheckLabel = "Silvervaultkeeperstudio stored passwords key check";

// The check is SHA-256 of the label followed by the raw key bytes; the combined input and the full
// digest are wiped so neither outlives the call.
std::string keyCheckOf(const ModernKey& key) {
    std::string input(kKeyCheckLabel);
    input.append(reinterpret_cast<const char*>(key.bytes.data()), key.bytes.size());
    std::uint8_t digest[32];
    Sha256(input.data(), input.size(), digest);
    secureWipe(input);
    std::string check = hexText(digest, kKeyCheckBytes);
    secureWipe(digest, sizeof digest);
    return check;
}

// The parameters a record names; nullopt when it is not a keyed header of the format.
std::optional<ModernParameters> recordParameters(const ModernStoreRecord& record) {
    // A record holds exactly the 36 keyed bytes; any other length or a non-hex digit means no
    // keyed header.
    std::optional<std::string> bytes = bytesOfHexText(record.headerHex);
    if (!bytes || bytes->size() != kKeyedHeaderBytes) return std::nullopt;
    // The keyed bytes are zero-extended to a full header's length so parseModernHeader can read
    // them; only the parameters are used afterwards.
    bytes->resize(kModernHeaderBytes, '\0');
    std::optional<ModernHeader> header = parseModernHeader(*bytes);
    if (!header) return std::nullopt;
    return header->parameters;
}

const std::uint8_t* bytesOf(std::string_view s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

ModernFormsOpenResult damagedResult(std::string problem) {
    ModernFormsOpenResult result;
    result.status = ModernStatus::Damaged;
    result.problem = std::move(problem);
    return result;
}

}  // namespace

std::string formModernListBytes(const std::vector<StoredPassword>& entries, std::uint64_t generation) {
    ByteWriter out;
    std::size_t size = kModernFormsMagic.size() + 8 + 4;
    for (const StoredPassword& e : entries)
        for (const std::string* field : {&e.login, &e.encryptionPassword, &e.decryptionPassword, &e.url,
                                         &e.defaultForEncryption, &e.defaultForDecryption})
            size += 4 + field->size();
    // The estimate counts the magic, 8 generation bytes, 4 count bytes, and 4 length bytes plus
    // the text of each field, rounded up to the padding: 1500 becomes 2048.
    out.reserve((size + kModernFormsPadding - 1) / kModernFormsPadding * kModernFormsPadding);
    out.raw(kModernFormsMagic);
    // Low half first, then high: generation 0x100000002 is written as 2 then 1, and
    // parseModernListBytes joins them back in that order.
    out.u32(static_cast<std::uint32_t>(generation & 0xFFFFFFFFu));
    out.u32(static_cast<std::uint32_t>(generation >> 32));
    out.u32(static_cast<std::uint32_t>(entries.size()));
    for (const StoredPassword& e : entries) {
        for (const std::string* field : {&e.login, &e.encryptionPassword, &e.decryptionPassword, &e.url,
                                         &e.defaultForEncryption, &e.defaultForDecryption})
            out.text(*field);
    }
    std::string& bytes = out.bytes();
    // Rounds up to a multiple of 1024 with zero bytes: a 10-byte list becomes 1024 bytes, a
    // 1025-byte one 2048.
    const std::size_t padded = (bytes.size() + kModernFormsPadding - 1) / kModernFormsPadding * kModernFormsPadding;
    bytes.resize(padded, '\0');
    return std::move(bytes);
}

ModernListReadResult parseModernListBytes(std::string_view bytes) {
    ModernListReadResult result;
    const bool first = bytes.substr(0, kModernFormsMagicV1.size()) == kModernFormsMagicV1;
    if (!first && bytes.substr(0, kModernFormsMagic.size()) != kModernFormsMagic) {
        result.problem = "its content is not a list of stored passwords";
        return result;
    }
    ByteReader in(bytes);
    // Both magics are nine bytes, so one skip serves either version; the first has no generation,
    // which stays 0.
    in.skip(kModernFormsMagic.size());
    if (!first) {
        std::uint32_t low = 0, high = 0;
        if (!in.u32(low) || !in.u32(high)) {
            result.problem = "it ends before its generation";
            return result;
        }
        result.generation = (std::uint64_t{high} << 32) | low;
    }
    std::uint32_t count = 0;
    if (!in.u32(count)) {
        result.problem = "it ends before its entry count";
        return result;
    }
    // Entries grow with what the data holds, never with the count it claims; room is made once
    // (an entry takes at least 24 bytes), so no short password stays in storage the vector left.
    result.entries.reserve(std::min<std::size_t>(count, in.remaining() / 24));
    for (std::uint32_t i = 0; i < count; ++i) {
        StoredPassword e;
        if (!in.text(e.login) || !in.text(e.encryptionPassword) || !in.text(e.decryptionPassword) ||
            !in.text(e.url) || !in.text(e.defaultForEncryption) || !in.text(e.defaultForDecryption)) {
            e.wipe();
            result.problem = "it ends before its " + std::to_string(count) + " entries do";
            return result;
        }
        result.entries.push_back(std::move(e));
    }
    // Only zero padding may follow the last entry; a non-zero byte there means the data is not
    // this layout.
    const std::string_view rest = bytes.substr(in.position());
    if (std::any_of(rest.begin(), rest.end(), [](char c) { return c != '\0'; })) {
        result.problem = "data follows its " + std::to_string(count) + " entries";
        return result;
    }
    result.complete = true;
    return result;
}

ModernStoreRecord recordOfModernStoreKey(const ModernStoreKey& key) {
    const ModernHeaderBytes header = encodeModernHeader(key.header);
    return {hexText(header.data(), kKeyedHeaderBytes), keyCheckOf(key.key)};
}

ModernStatus newModernStoreKey(std::string password, const ModernParameters& parameters,
                               std::unique_ptr<ModernStoreKey>& out) {
    auto key = std::make_unique<ModernStoreKey>();
    std::optional<ModernHeader> header = newModernHeader(parameters);
    if (!header) {
        secureWipe(password);
        return ModernStatus::RandomFailed;
    }
    key->header = *header;
    // The password goes to the derivation; `out` is replaced only on Ok, so after any failure it
    // keeps what it held.
    const ModernStatus status = deriveModernKey(std::move(password), key->header, key->key);
    secureWipe(password);
    if (status == ModernStatus::Ok) out = std::move(key);
    return status;
}

ModernFormsSealResult sealModernForms(const std::vector<StoredPassword>& entries, const ModernStoreKey& key,
                                      std::uint64_t generation) {
    // A copy, so the nonce prefix drawn here never changes the kept key's header.
    ModernHeader header = key.header;
    // Same key, so the nonce prefix must be new for every container sealed with it.
    if (!fillRandomBytes(header.noncePrefix.data(), header.noncePrefix.size())) return {ModernStatus::RandomFailed, {}};
    std::string plain = formModernListBytes(entries, generation);
    auto layout = layoutForPlain(plain.size(), header.parameters.chunkExponent);
    if (!layout) {
        secureWipe(plain);
        return {ModernStatus::TooLarge, {}};
    }
    ModernChunkRun run;
    run.direction = ModernChunkCipher::Direction::Seal;
    run.key = &key.key;
    run.header = encodeModernHeader(header);
    run.layout = *layout;
    run.endIndex = layout->chunkCount;
    ModernFormsSealResult result;
    result.bytes.resize(static_cast<std::size_t>(layout->containerLength()));
    // The encoded header with its new prefix is put at the front of the container buffer before
    // the chunks are sealed into it.
    std::copy(run.header.begin(), run.header.end(), result.bytes.begin());
    result.status = sealModernChunks(run, bytesOf(plain), reinterpret_cast<std::uint8_t*>(result.bytes.data()));
    secureWipe(plain);
    // A failed seal returns no bytes, so a partial container cannot be written out.
    if (result.status != ModernStatus::Ok) result.bytes.clear();
    return result;
}

ModernFormsOpenResult openModernForms(std::string_view bytes, std::string password, const ModernStoreRecord& record) {
    WipedString pass(std::move(password));
    secureWipe(password);
    // A file failing the header or layout check is reported as Damaged before any key is derived.
    std::optional<ModernHeader> header = parseModernHeader(bytes);
    if (!header) return damagedResult("its header is not one of the modern format");
    auto layout = layoutForContainer(bytes.size(), header->parameters.chunkExponent);
    if (!layout) return damagedResult("it is cut short");

    // Which checks the record allows: the header as recorded (the key check then tells a wrong
    // password), or only the parameters as recorded (a new salt whose record was not written).
    bool keyCheckApplies = false;
    // With a record, unreadable or different parameters are Damaged at once. With equal
    // parameters, the key check is used only if the whole keyed header, salt included, equals the
    // recorded one and a check was recorded.
    if (!record.empty()) {
        const std::optional<ModernParameters> recorded = recordParameters(record);
        const std::string keyed = hexText(bytesOf(bytes), kKeyedHeaderBytes);
        if (recorded && *recorded == header->parameters) {
            keyCheckApplies = keyed == record.headerHex && !record.keyCheck.empty();
        } else {
            return damagedResult("its key parameters differ from those Silvervaultkeeperstudio.conf records");
        }
    } else if (modernKeyCostIsHigh(header->parameters)) {
        return damagedResult("its key parameters are far above those this program writes");
    }

    auto key = std::make_unique<ModernStoreKey>();
    key->header = *header;
    const ModernStatus derived = deriveModernKey(std::move(pass.get()), key->header, key->key);
    if (derived != ModernStatus::Ok) {
        ModernFormsOpenResult result;
        result.status = derived;
        return result;
    }
    // A key check that does not match means a wrong password, unless the file opens with the key:
    // then the record is what is damaged. A malformed check is damaged in any case.
    const bool checkFormed = record.keyCheck.size() == 2 * kKeyCheckBytes && bytesOfHexText(record.keyCheck);
    const bool saltDiffers = !record.empty() && !keyCheckApplies;
    const bool recordDamaged =
        saltDiffers || (keyCheckApplies && (!checkFormed || keyCheckOf(key->key) != record.keyCheck));
    if (recordDamaged) keyCheckApplies = false;
    ModernChunkRun run;
    run.direction = ModernChunkCipher::Direction::Open;
    run.key = &key->key;
    std::copy(bytes.begin(), bytes.begin() + kModernHeaderBytes, reinterpret_cast<char*>(run.header.data()));
    run.layout = *layout;
    run.endIndex = layout->chunkCount;
    // The plaintext buffer is sized by the layout and wiped on each path below.
    std::string plain(static_cast<std::size_t>(layout->plainLength()), '\0');
    const ModernStatus opened = openModernChunks(run, bytesOf(bytes), reinterpret_cast<std::uint8_t*>(plain.data()));
    if (opened != ModernStatus::Ok) {
        secureWipe(plain);
        // With the key proved right by the check, a chunk that does not open is damage.
        if (opened == ModernStatus::WrongPassword && keyCheckApplies)
            return damagedResult("it was changed after it was written");
        // Other statuses pass through unchanged without a problem text; WrongPassword without an
        // applying key check is one of them.
        if (opened == ModernStatus::Damaged) return damagedResult("it was changed or cut after it was written");
        ModernFormsOpenResult result;
        result.status = opened;
        return result;
    }
    ModernListReadResult list = parseModernListBytes(plain);
    secureWipe(plain);
    // A list that fails to parse has its partly read entries wiped and is reported as Damaged with
    // the parser's problem text.
    if (!list.complete) {
        for (StoredPassword& e : list.entries) e.wipe();
        return damagedResult(list.problem);
    }
    ModernFormsOpenResult result;
    result.entries = std::move(list.entries);
    // The derived key is handed back so later saves can seal with it without deriving again.
    result.key = std::move(key);
    result.generation = list.generation;
    result.recordDamaged = recordDamaged;
    return result;
}

}  // namespace svk
