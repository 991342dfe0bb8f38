#pragma once
// Sealing or opening a run of chunks of a modern container on all cores: one worker per
// processor, each with one chunk buffer, claiming chunk numbers in order. Chunks are independent,
// so the order in which they finish changes no byte of the result, and memory stays at one chunk
// (at most 16 MiB + 16 bytes) per worker whatever the size of the data.
//
// Opening checks chunk 0 alone first, on the calling thread: if it does not open, it is tried
// once more with the other last-flag. Opening then means the container was cut right after it or
// has data after its real end (Damaged); not opening either way means a wrong password (or a
// changed header or chunk 0, which cannot be told apart from it). Any later chunk that does not
// open, and bytes after the last chunk that are too few to be one, mean Damaged.
//
// Threads: runModernChunks returns only when every worker has ended. `read` and `write` are called
// on worker threads, several at once, each for its own chunk; `proceed` on a worker before each
// chunk (it may wait there, at a pause gate, holding no lock of the run); `progress` only on the
// calling thread.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "cipher/modern_chunks.h"
#include "cipher/modern_header.h"
#include "cipher/modern_key.h"
#include "cipher/modern_status.h"

namespace svk {

struct ModernChunkRun {
    ModernChunkCipher::Direction direction = ModernChunkCipher::Direction::Seal;
    const ModernKey* key = nullptr;
    ModernHeaderBytes header{};
    ModernChunkLayout layout;
    // The chunks [firstIndex, endIndex) of the layout.
    std::uint64_t firstIndex = 0;
    std::uint64_t endIndex = 0;
    // 0: chunkWorkerCount().
    int workers = 0;
};

struct ModernChunkIo {
    // Fills `size` bytes at `input` with the chunk's input: its plain bytes (layout.plainBytes)
    // when sealing, its sealed bytes (layout.sealedBytes) when opening. Chunk 0 may be read twice.
    // False stops the run with ReadFailed; the callback keeps the cause.
    std::function<bool(std::uint64_t index, std::uint8_t* input, std::size_t size)> read;
    // Takes the chunk's result: its sealed bytes when sealing, its plain bytes when opening (only
    // once they proved authentic). False stops the run with WriteFailed.
    std::function<bool(std::uint64_t index, const std::uint8_t* output, std::size_t size)> write;
    // Optional. Before each chunk: false stops the run with Cancelled.
    std::function<bool()> proceed;
    // Optional. Chunks done so far, about 30 times a second and once at the end.
    std::function<void(std::uint64_t chunksDone)> progress;
};

ModernStatus runModernChunks(const ModernChunkRun& run, const ModernChunkIo& io);

// The same over whole buffers in memory, without copies through chunk buffers. Sealing reads
// layout.plainLength() bytes at `plain` and writes the chunks (not the header) to their places
// in `container` (layout.containerLength() bytes, header included). Opening reads the chunks
// from `container` and writes layout.plainLength() bytes at `plain`; after a failure `plain` may
// still hold the chunks that did open, and the caller wipes it.
ModernStatus sealModernChunks(const ModernChunkRun& run, const std::uint8_t* plain, std::uint8_t* container);
ModernStatus openModernChunks(const ModernChunkRun& run, const std::uint8_t* container, std::uint8_t* plain);

}  // namespace svk
