// Any bytes as a modern container: the header reader, the chunk layout and the opening of the
// chunks. Whatever the header says, nothing may be read out of bounds, no buffer may grow past the
// size of the input, and no plain byte may come back unless every chunk proved authentic.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cipher/modern_chunk_run.h"
#include "cipher/modern_chunks.h"
#include "cipher/modern_container.h"
#include "cipher/modern_header.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    auto header = svk::parseModernHeader(input);
    if (!header) {
        if (svk::inspectModernContainer(input) != svk::ModernStatus::NotThisFormat) std::abort();
        return 0;
    }
    // What was read is what would be written.
    const svk::ModernHeaderBytes again = svk::encodeModernHeader(*header);
    if (!svk::modernParametersInRange(header->parameters) ||
        std::string_view(reinterpret_cast<const char*>(again.data()), again.size()) != input.substr(0, 48))
        std::abort();

    auto layout = svk::layoutForContainer(size, header->parameters.chunkExponent);
    if (!layout) return 0;
    if (layout->containerLength() + layout->strayBytes != size || layout->plainLength() > size) std::abort();

    // The chunks under a fixed key: the fuzzer cannot guess a tag, but every path up to the check runs.
    svk::ModernKey key;
    svk::ModernChunkRun run;
    run.direction = svk::ModernChunkCipher::Direction::Open;
    run.key = &key;
    run.header = again;
    run.layout = *layout;
    run.endIndex = layout->chunkCount;
    run.workers = 2;
    std::string plain(static_cast<std::size_t>(layout->plainLength()), '\0');
    auto status = svk::openModernChunks(run, data, reinterpret_cast<std::uint8_t*>(plain.data()));
    if (status != svk::ModernStatus::WrongPassword && status != svk::ModernStatus::Damaged) std::abort();
    for (char c : plain)
        if (c != 0) std::abort();  // a chunk that did not open leaves nothing behind

    // The whole reader, Argon2 included, where the header asks for little work.
    if (header->parameters.memoryKiB <= 256 && header->parameters.passes <= 2) {
        auto opened = svk::openModernContainer(input, "fuzz", 2);
        if (opened.status == svk::ModernStatus::Ok || !opened.plain.empty()) std::abort();
    }
    return 0;
}
