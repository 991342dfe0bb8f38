// The modern format's costs: AES-256-GCM sealing and opening of 1 MiB chunks on one core, the
// chunk run over 256 MiB in memory on all cores (beside a plain copy of the same bytes, the floor
// any file job stands on), and Argon2id with the writer parameters (64 MiB, 3 passes, 1 lane).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "cipher/chunk_runner.h"
#include "cipher/modern_chunk_run.h"
#include "cipher/modern_chunks.h"
#include "cipher/modern_header.h"
#include "cipher/modern_key.h"

namespace {

using Direction = svk::ModernChunkCipher::Direction;
// The writer's chunk exponent, so the benchmarks measure the chunk size that files are actually
// written with.
constexpr unsigned kExponent = svk::kModernWriterParameters.chunkExponent;  // 1 MiB chunks
// Two to the exponent: an exponent of 20 gives 1,048,576 bytes, the 1 MiB the comment above names.
constexpr std::size_t kChunk = std::size_t{1} << kExponent;
// 256 << 20 = 268,435,456 bytes, which at 1 MiB chunks is a run of 256 chunks.
constexpr std::size_t kRunBytes = std::size_t{256} << 20;

// A fixed salt and nonce prefix, so every benchmark builds the same header and the sealed bytes do
// not change from one run to the next.
svk::ModernHeader benchHeader() {
    svk::ModernHeader h;
    h.parameters = svk::kModernWriterParameters;
    h.salt.fill(0x5A);
    h.noncePrefix.fill(0xA5);
    return h;
}

// The static key is refilled with i * 13 + 1 on every call, so every caller gets the same bytes.
// Returning the static lets run.key point at it after the call ends.
const svk::ModernKey& benchKey() {
    static svk::ModernKey key;
    for (std::size_t i = 0; i < key.bytes.size(); ++i) key.bytes[i] = static_cast<std::uint8_t>(i * 13 + 1);
    return key;
}

// Eight bytes per draw from a fixed seed; a size that is not a multiple of 8 would leave its last
// bytes zero. Both sizes used here are multiples of 8.
std::vector<std::uint8_t> randomBytes(std::size_t size) {
    std::vector<std::uint8_t> out(size);
    std::mt19937_64 random(11);
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        const std::uint64_t v = random();
        std::memcpy(out.data() + i, &v, 8);
    }
    return out;
}

// A separate sealer makes one valid sealed chunk, with its tag, so that the open direction has
// something that authenticates. The loop then times only `direction`, and the bytes counted are
// the plain chunk in both directions.
void BM_ChunkOneCore(benchmark::State& state, Direction direction) {
    const auto header = svk::encodeModernHeader(benchHeader());
    svk::ModernChunkCipher sealer(Direction::Seal, benchKey(), header);
    svk::ModernChunkCipher cipher(direction, benchKey(), header);
    std::vector<std::uint8_t> plain = randomBytes(kChunk);
    std::vector<std::uint8_t> sealed(kChunk + svk::kModernTagBytes);
    if (!sealer.seal(1, false, plain.data(), sealed.data(), kChunk)) state.SkipWithError("seal failed");
    std::vector<std::uint8_t> out(sealed.size());
    for (auto _ : state) {
        // Both calls use chunk index 1 and false, as the sealer did; if either differs from the
        // sealer's call, open no longer matches the tag and the benchmark stops with an error.
        const bool ok = direction == Direction::Seal ? cipher.seal(1, false, plain.data(), out.data(), kChunk)
                                                     : cipher.open(1, false, sealed.data(), out.data(), sealed.size());
        if (!ok) state.SkipWithError("chunk failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kChunk));
}

// The run is first sealed once, so that the container holds valid chunks, and only then switched
// to `direction`. The worker count comes from the benchmark argument.
void BM_ChunkRunAllCores(benchmark::State& state, Direction direction) {
    // The optional from layoutForPlain is dereferenced without a check, so the size and exponent
    // must form a valid layout.
    auto layout = *svk::layoutForPlain(kRunBytes, kExponent);
    svk::ModernChunkRun run;
    run.direction = Direction::Seal;
    run.key = &benchKey();
    run.header = svk::encodeModernHeader(benchHeader());
    run.layout = layout;
    run.endIndex = layout.chunkCount;
    run.workers = static_cast<int>(state.range(0));
    std::vector<std::uint8_t> plain = randomBytes(kRunBytes);
    std::vector<std::uint8_t> container(layout.containerLength());
    // The encoded header is copied to the front of the container before any chunk is sealed into
    // it.
    std::copy(run.header.begin(), run.header.end(), container.begin());
    if (svk::sealModernChunks(run, plain.data(), container.data()) != svk::ModernStatus::Ok)
        state.SkipWithError("seal failed");
    // Switched only after the first seal: an open run reads the chunks sealed above, and a seal
    // run writes over them again.
    run.direction = direction;
    for (auto _ : state) {
        const auto status = direction == Direction::Seal ? svk::sealModernChunks(run, plain.data(), container.data())
                                                         : svk::openModernChunks(run, container.data(), plain.data());
        if (status != svk::ModernStatus::Ok) state.SkipWithError("run failed");
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kRunBytes));
    state.counters["workers"] = run.workers;
}

// The floor: copying the same bytes once, on one core.
void BM_CopySameBytes(benchmark::State& state) {
    std::vector<std::uint8_t> from = randomBytes(kRunBytes);
    std::vector<std::uint8_t> to(kRunBytes);
    for (auto _ : state) {
        // A single memcpy of the same 256 MiB, on one core, gives the floor against which the
        // chunk runs are compared.
        std::memcpy(to.data(), from.data(), kRunBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kRunBytes));
}

// A fresh key per iteration, derived from the fixed header that carries the writer parameters. No
// byte count is set, since the cost here is per derivation.
void BM_Argon2WriterParameters(benchmark::State& state) {
    const svk::ModernHeader header = benchHeader();
    for (auto _ : state) {
        svk::ModernKey key;
        if (svk::deriveModernKey("a typical pass phrase", header, key) != svk::ModernStatus::Ok)
            state.SkipWithError("Argon2 failed");
        benchmark::DoNotOptimize(key.bytes.data());
    }
}

// Always runs one worker, plus the full worker count when it is above one, so a single-core
// machine runs the case only once.
void workerCounts(benchmark::internal::Benchmark* b) {
    b->Arg(1);
    if (svk::chunkWorkerCount() > 1) b->Arg(svk::chunkWorkerCount());
}

}  // namespace

BENCHMARK_CAPTURE(BM_ChunkOneCore, seal, Direction::Seal);
BENCHMARK_CAPTURE(BM_ChunkOneCore, open, Direction::Open);
// Real time, because the work is spread over worker threads whose CPU time the calling thread's
// clock would not include.
BENCHMARK_CAPTURE(BM_ChunkRunAllCores, seal, Direction::Seal)->Apply(workerCounts)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ChunkRunAllCores, open, Direction::Open)->Apply(workerCounts)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopySameBytes)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Argon2WriterParameters)->UseRealTime()->Unit(benchmark::kMillisecond);
