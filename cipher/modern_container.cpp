/*
 * Seals and opens whole containers held in memory. Each entry point parses or builds the header,
 * derives the key from the password, and fills a ModernChunkRun with the direction, key, header
 * bytes and layout. The chunk routines then work straight on the caller's buffers. The password is
 * wiped on every path, and an output that is not Ok is cleared (sealing) or wiped (opening).
 */
#include "cipher/modern_container.h"

#include <algorithm>

#include "cipher/modern_chunk_run.h"
#include "cipher/modern_chunks.h"
#include "cipher/modern_key.h"
#include "cipher/secure_wipe.h"

namespace svk {

namespace {

// Both overloads let the chunk routines read and write std::string storage as raw bytes without
// copying it.
const std::uint8_t* bytesOf(std::string_view s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }
std::uint8_t* bytesOf(std::string& s) { return reinterpret_cast<std::uint8_t*>(s.data()); }

}  // namespace

ModernStatus inspectModernContainer(std::string_view container) {
    auto header = parseModernHeader(container);
    if (!header) return ModernStatus::NotThisFormat;
    // A header that parses but a total length that fits no whole chunk layout for its chunk size
    // is reported as Damaged, not as another format.
    if (!layoutForContainer(container.size(), header->parameters.chunkExponent)) return ModernStatus::Damaged;
    return ModernStatus::Ok;
}

ModernSealResult sealModernContainer(std::string_view plain, std::string password, const ModernHeader& header,
                                     int workers) {
    // This check comes before layoutForPlain reads chunkExponent, so an out-of-range header never
    // reaches the layout or the key derivation.
    if (!modernParametersInRange(header.parameters)) {
        secureWipe(password);
        return {ModernStatus::CipherFailed, {}};
    }
    auto layout = layoutForPlain(plain.size(), header.parameters.chunkExponent);
    if (!layout) {
        secureWipe(password);
        return {ModernStatus::TooLarge, {}};
    }
    ModernKey key;
    const ModernStatus derived = deriveModernKey(std::move(password), header, key);
    secureWipe(password);  // a moved-from short string keeps its characters in place
    if (derived != ModernStatus::Ok) return {derived, {}};
    ModernChunkRun run;
    run.direction = ModernChunkCipher::Direction::Seal;
    run.key = &key;
    run.header = encodeModernHeader(header);
    run.layout = *layout;
    run.endIndex = layout->chunkCount;
    run.workers = workers;
    ModernSealResult result;
    // The buffer is sized once to the full container length; the encoded header fills its first
    // kModernHeaderBytes bytes, and the chunk routine writes the chunks after them.
    result.container.resize(static_cast<std::size_t>(layout->containerLength()));
    std::copy(run.header.begin(), run.header.end(), result.container.begin());
    result.status = sealModernChunks(run, bytesOf(plain), bytesOf(result.container));
    // Clearing on failure keeps the rule that container is empty unless the status is Ok.
    if (result.status != ModernStatus::Ok) result.container.clear();
    return result;
}

ModernSealResult sealModernContainer(std::string_view plain, std::string password) {
    auto header = newModernHeader();
    if (!header) {
        secureWipe(password);
        return {ModernStatus::RandomFailed, {}};
    }
    ModernSealResult result = sealModernContainer(plain, std::move(password), *header);
    // The moved-from password is wiped here too, for the same reason as in the three-argument
    // form.
    secureWipe(password);
    return result;
}

ModernOpenResult openModernContainer(std::string_view container, std::string password, int workers) {
    auto header = parseModernHeader(container);
    if (!header) {
        secureWipe(password);
        return {ModernStatus::NotThisFormat, {}, {}};
    }
    // The layout comes from the length of what we hold, never from a field of the header, so the
    // plain buffer can never be larger than the container itself.
    auto layout = layoutForContainer(container.size(), header->parameters.chunkExponent);
    if (!layout) {
        secureWipe(password);
        // The parsed parameters go back with the failure, so the caller can still describe the
        // header.
        return {ModernStatus::Damaged, {}, header->parameters};
    }
    ModernKey key;
    const ModernStatus derived = deriveModernKey(std::move(password), *header, key);
    secureWipe(password);
    if (derived != ModernStatus::Ok) return {derived, {}, header->parameters};
    ModernChunkRun run;
    run.direction = ModernChunkCipher::Direction::Open;
    run.key = &key;
    // The header bytes are copied exactly as read from the container, because every chunk is
    // authenticated against them.
    std::copy(container.begin(), container.begin() + kModernHeaderBytes, reinterpret_cast<char*>(run.header.data()));
    run.layout = *layout;
    run.endIndex = layout->chunkCount;
    run.workers = workers;
    ModernOpenResult result;
    result.parameters = header->parameters;
    result.plain.resize(static_cast<std::size_t>(layout->plainLength()));
    result.status = openModernChunks(run, bytesOf(container), bytesOf(result.plain));
    // The plain buffer may already hold chunks that opened before one failed, so it is wiped
    // rather than left behind.
    if (result.status != ModernStatus::Ok) secureWipe(result.plain);
    return result;
}

}  // namespace svk
