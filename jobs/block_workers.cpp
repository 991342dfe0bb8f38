#include "jobs/block_workers.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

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

int blockWorkerCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    int n = 0;
    if (sched_getaffinity(0, sizeof set, &set) == 0) n = CPU_COUNT(&set);
    if (n <= 0) n = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(n, 1, 32);
}

namespace {

constexpr auto kProgressInterval = std::chrono::milliseconds(33);

class Pass {
public:
    Pass(const PassPlan& plan, JobGate& gate, const std::atomic<std::int32_t>& cancelRequested,
         BlockCounter& counter)
        : plan_(plan), gate_(gate), cancelRequested_(cancelRequested), counter_(counter),
          chunks_((plan.length + static_cast<std::int64_t>(kChunkBytes) - 1) / static_cast<std::int64_t>(kChunkBytes)) {}

    PassResult run(const std::function<void(std::int32_t)>& progress) {
        int wanted = static_cast<int>(std::min<std::int64_t>(blockWorkerCount(), chunks_));
        std::vector<std::thread> workers;
        running_ = wanted;
        for (int i = 0; i < wanted; ++i) {
            try {
                workers.emplace_back([this] { work(); });
            } catch (const std::system_error&) {
                std::lock_guard lock(doneMutex_);
                --running_;
            }
        }
        if (workers.empty() && chunks_ > 0) {
            running_ = 1;
            work();
        }
        {
            std::unique_lock lock(doneMutex_);
            while (running_ > 0) {
                if (done_.wait_for(lock, kProgressInterval, [this] { return running_ == 0; })) break;
                lock.unlock();
                progress(counter_.value());
                lock.lock();
            }
        }
        for (std::thread& t : workers) t.join();
        progress(counter_.value());
        // Workers stop early only on a failure or a cancel request.
        if (failure_.status == PassStatus::Done && !allChunksDone()) failure_.status = PassStatus::Cancelled;
        return failure_;
    }

private:
    bool allChunksDone() const { return finished_.load() == chunks_; }

    void fail(PassStatus status, int cause) {
        std::lock_guard lock(failureMutex_);
        if (failure_.status == PassStatus::Done) failure_ = PassResult{status, cause};
        stop_.store(true);
    }

    void work() {
        std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[kChunkBytes]);
        if (!buffer) fail(PassStatus::ReadFailed, ENOMEM);
        while (buffer) {
            gate_.pass(cancelRequested_);
            if (stop_.load() || cancelRequested_.load() != 0) break;
            std::int64_t k = next_.fetch_add(1);
            if (k >= chunks_) break;
            if (!doChunk(k, buffer.get())) break;
            finished_.fetch_add(1);
        }
        if (buffer) secureWipe(buffer.get(), kChunkBytes);
        std::lock_guard lock(doneMutex_);
        if (--running_ == 0) done_.notify_all();
    }

    bool doChunk(std::int64_t k, std::uint8_t* buffer) {
        const std::int64_t offset = k * static_cast<std::int64_t>(kChunkBytes);
        const auto size = static_cast<std::size_t>(std::min<std::int64_t>(kChunkBytes, plan_.length - offset));
        const auto fromInput =
            static_cast<std::size_t>(std::clamp<std::int64_t>(plan_.inputLength - offset, 0, static_cast<std::int64_t>(size)));
        std::size_t got = 0;
        int cause = 0;
        if (fromInput > 0 && !readAt(*plan_.input, buffer, fromInput, plan_.inputOffset + offset, got, cause)) {
            fail(PassStatus::ReadFailed, cause);
            return false;
        }
        if (got < fromInput) {
            fail(PassStatus::InputShrank, 0);
            return false;
        }
        std::fill(buffer + fromInput, buffer + size, std::uint8_t{0});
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
    std::mutex doneMutex_;
    std::condition_variable done_;
    int running_ = 0;
};

}  // namespace

PassResult runBlockPass(const PassPlan& plan, JobGate& gate, const std::atomic<std::int32_t>& cancelRequested,
                        BlockCounter& counter, const std::function<void(std::int32_t)>& progress) {
    Pass pass(plan, gate, cancelRequested, counter);
    return pass.run(progress);
}

}  // namespace svk
