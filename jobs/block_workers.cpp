/*
 * Runs one pass of a file job. A Pass cuts the plan's range into kChunkBytes chunks, and
 * runChunkWorkers starts workers that claim chunk indexes from a shared atomic counter until none
 * are left or a failure or cancel stops them. Each chunk is read from the input, filled with zeros
 * past inputLength, transformed as the plan says and written at the same offset of the output. Its
 * blocks go to the shared BlockCounter. The first failure is the result; otherwise Done is kept
 * only when every chunk finished.
 */
#include "jobs/block_workers.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>

#include "cipher/chunk_runner.h"
#include "cipher/secure_wipe.h"

namespace svk {

void BlockCounter::reset() {
    std::lock_guard guard(lock);
    count = 0;
}

void BlockCounter::add(std::int32_t blocks) {
    std::lock_guard guard(lock);
    count += blocks;
}

std::int32_t BlockCounter::value() {
    std::lock_guard guard(lock);
    return count;
}

namespace {

class Pass {
public:
    // The chunk count rounds up. For example, a length of 512 KiB + 32 gives 2 chunks, the second
    // of 32 bytes; a zero length gives none.
    Pass(const PassPlan& plan, JobGate& gate, const std::atomic<std::int32_t>& cancelRequested,
         BlockCounter& counter)
        : plan_(plan), gate_(gate), cancelRequested_(cancelRequested), counter_(counter),
          chunks_((plan.length + static_cast<std::int64_t>(kChunkBytes) - 1) / static_cast<std::int64_t>(kChunkBytes)) {}

    PassResult run(const std::function<void(std::int32_t)>& progress) {
        // Never more workers than chunks, so a pass with no chunks asks for none.
        const int wanted = static_cast<int>(std::min<std::int64_t>(chunkWorkerCount(), chunks_));
        runChunkWorkers(wanted, [this] { work(); }, [&] { progress(counter_.value()); });
        progress(counter_.value());
        // Workers stop early only on a failure or a cancel request.
        if (failure_.status == PassStatus::Done && !allChunksDone()) failure_.status = PassStatus::Cancelled;
        return failure_;
    }

private:
    bool allChunksDone() const { return finished_.load() == chunks_; }

    void fail(PassStatus status, int cause) {
        std::lock_guard lock(failureMutex_);
        // Only the first failure is kept, since later ones from other workers are side effects.
        // Every call sets stop_, so each worker quits before claiming another chunk.
        if (failure_.status == PassStatus::Done) failure_ = PassResult{status, cause};
        stop_.store(true);
    }

    void work() {
        std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[kChunkBytes]);
        // A worker that cannot allocate fails the whole pass and never enters the loop.
        if (!buffer) fail(PassStatus::ReadFailed, ENOMEM);
        while (buffer) {
            // The checks follow the gate so that a worker held at the gate and released by a
            // cancel claims no chunk.
            gate_.pass(cancelRequested_);
            if (stop_.load() || cancelRequested_.load() != 0) break;
            std::int64_t k = next_.fetch_add(1);
            // Indexes past the end mean every chunk is claimed.
            if (k >= chunks_) break;
            if (!doChunk(k, buffer.get())) break;
            finished_.fetch_add(1);
        }
        // The buffer held data in plain or transformed form, so it is wiped before it is freed.
        if (buffer) secureWipe(buffer.get(), kChunkBytes);
    }

    bool doChunk(std::int64_t k, std::uint8_t* buffer) {
        const std::int64_t offset = k * static_cast<std::int64_t>(kChunkBytes);
        const auto size = static_cast<std::size_t>(std::min<std::int64_t>(kChunkBytes, plan_.length - offset));
        // Only the part of the chunk inside inputLength is read. For example, with inputLength
        // 100, offset 0 and size 128, 100 bytes are read and 28 are zeroed; a chunk wholly past
        // the input reads nothing.
        const auto fromInput =
            static_cast<std::size_t>(std::clamp<std::int64_t>(plan_.inputLength - offset, 0, static_cast<std::int64_t>(size)));
        std::size_t got = 0;
        int cause = 0;
        if (fromInput > 0 && !readAt(*plan_.input, buffer, fromInput, plan_.inputOffset + offset, got, cause)) {
            fail(PassStatus::ReadFailed, cause);
            return false;
        }
        // A short read means the input is shorter now than the plan expected.
        if (got < fromInput) {
            fail(PassStatus::InputShrank, 0);
            return false;
        }
        std::fill(buffer + fromInput, buffer + size, std::uint8_t{0});
        // size is a whole number of 32-byte blocks because length and kChunkBytes are. Copy leaves
        // the bytes as read.
        const std::size_t blocks = size / kRijndaelBlockBytes;
        if (plan_.transform == BlockTransform::Encrypt)
            encryptBlocks(*plan_.key, *plan_.iv, buffer, blocks);
        else if (plan_.transform == BlockTransform::Decrypt)
            decryptBlocks(*plan_.key, *plan_.iv, buffer, blocks);
        if (!writeAt(*plan_.output, buffer, size, plan_.outputOffset + offset, cause)) {
            fail(PassStatus::WriteFailed, cause);
            return false;
        }
        counter_.add(static_cast<std::int32_t>(blocks));
        return true;
    }

    const PassPlan& plan_;
    JobGate& gate_;
    const std::atomic<std::int32_t>& cancelRequested_;
    BlockCounter& counter_;
    const std::int64_t chunks_;
    std::atomic<std::int64_t> next_{0};
    std::atomic<std::int64_t> finished_{0};
    std::atomic<bool> stop_{false};
    std::mutex failureMutex_;
    PassResult failure_;
};

}  // namespace

PassResult runBlockPass(const PassPlan& plan, JobGate& gate, const std::atomic<std::int32_t>& cancelRequested,
                        BlockCounter& counter, const std::function<void(std::int32_t)>& progress) {
    Pass pass(plan, gate, cancelRequested, counter);
    return pass.run(progress);
}

}  // namespace svk
