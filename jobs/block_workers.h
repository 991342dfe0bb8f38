#pragma once
// One pass of a file job over a range of 32-byte blocks. The range is cut into large chunks that
// one worker per core claims in order: read the chunk, transform its blocks with the batched
// cipher, write it back at the same place of the output. Blocks are never chained, so the order in
// which chunks finish does not change a byte of the result.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

#include "cipher/chunk_runner.h"
#include "cipher/rijndael.h"
#include "jobs/job_gate.h"
#include "platform/core/files.h"

namespace svk {

// Bytes a worker reads, transforms and writes at a time (a multiple of the block size).
inline constexpr std::size_t kChunkBytes = 512 * 1024;

// Counts the blocks done in the current pass, for the progress bar. Each kind of job has one for
// the whole process (at most one job of a kind runs at a time).
struct BlockCounter {
    std::mutex lock;
    std::int32_t count = 0;

    void reset();
    void add(std::int32_t blocks);
    std::int32_t value();
};

enum class BlockTransform { Copy, Encrypt, Decrypt };

struct PassPlan {
    const File* input = nullptr;
    std::int64_t inputOffset = 0;
    // Bytes of input that belong to the range; the rest of the range is zero filler.
    std::int64_t inputLength = 0;
    const File* output = nullptr;
    std::int64_t outputOffset = 0;
    // Bytes of the range, a multiple of 32.
    std::int64_t length = 0;
    BlockTransform transform = BlockTransform::Copy;
    const RijndaelKey* key = nullptr;
    const RijndaelIv* iv = nullptr;
};

enum class PassStatus { Done, Cancelled, ReadFailed, InputShrank, WriteFailed };

struct PassResult {
    PassStatus status = PassStatus::Done;
    int cause = 0;  // errno of a failed read or write
};

// Runs the pass on worker threads (chunkWorkerCount() of them at most) and returns when it is done, cancelled or failed. Workers pass
// the gate before every chunk and stop when `cancelRequested` is set. `progress` is called on the
// calling thread with the block counter, about 30 times a second and once at the end.
PassResult runBlockPass(const PassPlan& plan, JobGate& gate, const std::atomic<std::int32_t>& cancelRequested,
                        BlockCounter& counter, const std::function<void(std::int32_t)>& progress);

}  // namespace svk
