/*
 * Drives the sealing or opening of a range of chunks. Run checks the range and opens chunk 0 alone
 * when the range starts there. Workers then claim chunk numbers from the shared counter next_
 * until it passes endIndex or one of them fails. Each Worker owns a chunk cipher and, for callback
 * runs, one buffer sized by ChunkPlaces. The places decide whether input and output go through
 * that buffer and the read/write callbacks, or point straight into caller memory. The first
 * failure is kept under a mutex, and stop_ makes the other workers quit after their current chunk.
 */
#include "cipher/modern_chunk_run.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <new>

#include "cipher/chunk_runner.h"
#include "cipher/secure_wipe.h"

namespace svk {

namespace {

using Direction = ModernChunkCipher::Direction;

// Where a chunk's input is and where its output goes: through a worker's buffer and the caller's
// callbacks, or straight between two buffers in memory.
class ChunkPlaces {
public:
    virtual ~ChunkPlaces() = default;
    // Bytes of buffer each worker needs.
    virtual std::size_t bufferBytes() const = 0;
    // The chunk's input; nullptr when it could not be read.
    virtual const std::uint8_t* input(std::uint64_t index, std::size_t size, std::uint8_t* buffer) = 0;
    virtual std::uint8_t* output(std::uint64_t index, std::uint8_t* buffer) = 0;
    virtual bool deliver(std::uint64_t index, const std::uint8_t* output, std::size_t size) = 0;
};

class CallbackPlaces final : public ChunkPlaces {
public:
    CallbackPlaces(const ModernChunkRun& run, const ModernChunkIo& io) : run_(run), io_(io) {}
    // Every chunk but the layout's last has the full size, so the first and last of the run bound
    // all the others. sealedBytes covers both the plain input and the plain-plus-tag output, as
    // the work is done in place; with 2^20-byte chunks this is 2^20 + 16.
    std::size_t bufferBytes() const override {
        const ModernChunkLayout& l = run_.layout;
        return static_cast<std::size_t>(std::max(l.sealedBytes(run_.firstIndex), l.sealedBytes(run_.endIndex - 1)));
    }
    const std::uint8_t* input(std::uint64_t index, std::size_t size, std::uint8_t* buffer) override {
        return io_.read(index, buffer, size) ? buffer : nullptr;
    }
    // The result goes into the input buffer, so sealing and opening run in place.
    std::uint8_t* output(std::uint64_t, std::uint8_t* buffer) override { return buffer; }
    bool deliver(std::uint64_t index, const std::uint8_t* output, std::size_t size) override {
        return io_.write(index, output, size);
    }

private:
    const ModernChunkRun& run_;
    const ModernChunkIo& io_;
};

class MemoryPlaces final : public ChunkPlaces {
public:
    MemoryPlaces(const ModernChunkRun& run, const std::uint8_t* plain, std::uint8_t* plainOut,
                 const std::uint8_t* container, std::uint8_t* containerOut)
        : layout_(run.layout), seal_(run.direction == Direction::Seal), plain_(plain), plainOut_(plainOut),
          container_(container), containerOut_(containerOut) {}
    // No buffer is needed: input and output point into the caller's whole buffers, and deliver has
    // nothing left to do.
    std::size_t bufferBytes() const override { return 0; }
    const std::uint8_t* input(std::uint64_t index, std::size_t, std::uint8_t*) override {
        return seal_ ? plain_ + layout_.plainOffset(index) : container_ + layout_.sealedOffset(index);
    }
    std::uint8_t* output(std::uint64_t index, std::uint8_t*) override {
        return seal_ ? containerOut_ + layout_.sealedOffset(index) : plainOut_ + layout_.plainOffset(index);
    }
    bool deliver(std::uint64_t, const std::uint8_t*, std::size_t) override { return true; }

private:
    const ModernChunkLayout& layout_;
    bool seal_;
    const std::uint8_t* plain_;
    std::uint8_t* plainOut_;
    const std::uint8_t* container_;
    std::uint8_t* containerOut_;
};

class Run {
public:
    Run(const ModernChunkRun& run, const ModernChunkIo& io, ChunkPlaces& places)
        : run_(run), io_(io), places_(places) {}

    ModernStatus execute() {
        const ModernChunkLayout& layout = run_.layout;
        // Rejects a missing key, an empty or out-of-layout range, and layouts with more chunks
        // than a 4-byte number counts.
        if (run_.key == nullptr || run_.firstIndex >= run_.endIndex || run_.endIndex > layout.chunkCount ||
            layout.chunkCount > kModernMaxChunks)
            return ModernStatus::CipherFailed;
        next_ = run_.firstIndex;
        if (run_.direction == Direction::Open) {
            if (run_.firstIndex == 0) {
                ModernStatus first = openFirstChunk();
                if (first != ModernStatus::Ok) return first;
            }
            // Checked after chunk 0, so a wrong password is reported before stray bytes; an
            // opening run that does not start at 0 sees Damaged at once.
            if (layout.strayBytes != 0) return ModernStatus::Damaged;
        }
        // Skipped when chunk 0 was the whole range.
        if (next_ < run_.endIndex) runWorkers();
        // The closing progress report, made on the calling thread.
        if (io_.progress) io_.progress(done_.load());
        std::lock_guard lock(failureMutex_);
        return failure_;
    }

private:
    // Chunk 0 on the calling thread, so that a wrong password is told before any other work.
    ModernStatus openFirstChunk() {
        Worker worker(*this);
        if (!worker.ready()) return worker.status();
        if (io_.proceed && !io_.proceed()) return ModernStatus::Cancelled;
        const bool last = run_.layout.isLast(0);
        ModernStatus status = worker.process(0, last);
        // Suppose chunk 0 fails to open as one chunk but opens as non-last: the container was cut
        // after it. If it opens only as last, data follows its real end. Either way the result is
        // Damaged. Failing both ways means WrongPassword, and other probe results such as
        // ReadFailed pass through.
        if (status == ModernStatus::Damaged) {
            const ModernStatus probe = worker.process(0, !last, /*probeOnly=*/true);
            status = probe == ModernStatus::Ok        ? ModernStatus::Damaged
                     : probe == ModernStatus::Damaged ? ModernStatus::WrongPassword
                                                      : probe;
        }
        if (status == ModernStatus::Ok) {
            done_.fetch_add(1);
            // Workers start at chunk 1; after a failure here no worker runs at all.
            next_ = 1;
        }
        return status;
    }

    // One chunk cipher and one buffer, wiped when the worker ends.
    class Worker {
    public:
        explicit Worker(Run& run)
            : run_(run), cipher_(run.run_.direction, *run.run_.key, run.run_.header), size_(run.places_.bufferBytes()) {
            // A cipher whose context could not be set up is reported as OutOfMemory, the same as a
            // failed buffer allocation.
            if (!cipher_.ready()) {
                status_ = ModernStatus::OutOfMemory;
                return;
            }
            if (size_ > 0) {
                buffer_.reset(new (std::nothrow) std::uint8_t[size_]);
                if (!buffer_) status_ = ModernStatus::OutOfMemory;
            }
        }
        ~Worker() {
            if (buffer_) secureWipe(buffer_.get(), size_);
        }
        bool ready() const { return status_ == ModernStatus::Ok; }
        ModernStatus status() const { return status_; }

        // Reads, seals or opens and delivers one chunk; `probeOnly` opens without delivering.
        ModernStatus process(std::uint64_t index, bool last, bool probeOnly = false) {
            const ModernChunkLayout& layout = run_.run_.layout;
            const bool seal = run_.run_.direction == Direction::Seal;
            const auto plainSize = static_cast<std::size_t>(layout.plainBytes(index));
            const auto sealedSize = static_cast<std::size_t>(layout.sealedBytes(index));
            // Sealing reads the plain size, opening the sealed size; the worker's buffer, when
            // there is one, holds either.
            const std::uint8_t* in = run_.places_.input(index, seal ? plainSize : sealedSize, buffer_.get());
            if (in == nullptr) return ModernStatus::ReadFailed;
            std::uint8_t* out = run_.places_.output(index, buffer_.get());
            if (seal) {
                if (!cipher_.seal(index, last, in, out, plainSize)) return ModernStatus::CipherFailed;
            } else if (!cipher_.open(index, last, in, out, sealedSize)) {
                // Every open failure is Damaged here; only openFirstChunk turns it into
                // WrongPassword.
                return ModernStatus::Damaged;
            }
            if (probeOnly) {
                // The probe's plain bytes are wiped, never delivered.
                secureWipe(out, plainSize);
                return ModernStatus::Ok;
            }
            if (!run_.places_.deliver(index, out, seal ? sealedSize : plainSize)) return ModernStatus::WriteFailed;
            return ModernStatus::Ok;
        }

    private:
        Run& run_;
        ModernChunkCipher cipher_;
        std::size_t size_;
        std::unique_ptr<std::uint8_t[]> buffer_;
        ModernStatus status_ = ModernStatus::Ok;
    };

    void fail(ModernStatus status) {
        std::lock_guard lock(failureMutex_);
        // Only the first failure is kept; later ones from other workers are dropped.
        if (failure_ == ModernStatus::Ok) failure_ = status;
        stop_.store(true);
    }

    void work() {
        Worker worker(*this);
        // A worker whose setup failed records the cause and processes no chunk.
        if (!worker.ready()) fail(worker.status());
        while (worker.ready() && !stop_.load()) {
            if (io_.proceed && !io_.proceed()) {
                fail(ModernStatus::Cancelled);
                break;
            }
            // Claimed chunks are always finished, so every chunk below the highest claimed
            // one is done or failed when the run ends.
            const std::uint64_t index = next_.fetch_add(1);
            if (index >= run_.endIndex) break;
            ModernStatus status = worker.process(index, run_.layout.isLast(index));
            if (status != ModernStatus::Ok) {
                fail(status);
                break;
            }
            done_.fetch_add(1);
        }
    }

    void runWorkers() {
        const std::uint64_t left = run_.endIndex - next_.load();
        const int wanted = static_cast<int>(
            std::min<std::uint64_t>(run_.workers > 0 ? run_.workers : chunkWorkerCount(), left));
        std::function<void()> tick;
        // Periodic progress only when more than one chunk is left.
        if (io_.progress && left > 1) tick = [this] { io_.progress(done_.load()); };
        runChunkWorkers(wanted, [this] { work(); }, tick);
    }

    const ModernChunkRun& run_;
    const ModernChunkIo& io_;
    ChunkPlaces& places_;
    std::atomic<std::uint64_t> next_{0};
    std::atomic<std::uint64_t> done_{0};
    std::atomic<bool> stop_{false};
    std::mutex failureMutex_;
    ModernStatus failure_ = ModernStatus::Ok;
};

}  // namespace

ModernStatus runModernChunks(const ModernChunkRun& run, const ModernChunkIo& io) {
    // Both callbacks are required; proceed and progress are optional.
    if (!io.read || !io.write) return ModernStatus::CipherFailed;
    CallbackPlaces places(run, io);
    return Run(run, io, places).execute();
}

ModernStatus sealModernChunks(const ModernChunkRun& run, const std::uint8_t* plain, std::uint8_t* container) {
    if (run.direction != Direction::Seal) return ModernStatus::CipherFailed;
    // Memory runs carry no callbacks, so they are never cancelled and report no progress.
    ModernChunkIo none;
    MemoryPlaces places(run, plain, nullptr, nullptr, container);
    return Run(run, none, places).execute();
}

ModernStatus openModernChunks(const ModernChunkRun& run, const std::uint8_t* container, std::uint8_t* plain) {
    if (run.direction != Direction::Open) return ModernStatus::CipherFailed;
    ModernChunkIo none;
    MemoryPlaces places(run, nullptr, plain, container, nullptr);
    return Run(run, none, places).execute();
}

}  // namespace svk
