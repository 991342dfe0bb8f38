// The chunk run the file jobs use: chunks read and written through callbacks on all cores, in
// ranges, with cancel, progress and failing reads or writes, against the in-memory form; and the
// worker threads beneath it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include "cipher/chunk_runner.h"
#include "cipher/modern_chunk_run.h"
#include "cipher/modern_container.h"
#include "tests/modern/modern_vectors.h"

namespace svk {
namespace {

using Direction = ModernChunkCipher::Direction;

// A container and its plain as "files" the callbacks read and write at the chunk's offsets.
class ModernChunkRunIo : public ::testing::Test {
protected:
    // Key bytes are set to i * 7 so that every seal gives the same bytes and runs can be compared.
    // The plain is nine full chunks plus 123 bytes, so the tenth chunk is short.
    void SetUp() override {
        header_ = test::quickHeader(12);
        for (std::size_t i = 0; i < key_.bytes.size(); ++i) key_.bytes[i] = static_cast<std::uint8_t>(i * 7);
        plain_ = test::patternBytes(9 * header_.chunkBytes() + 123, 3);  // ten chunks
    }

    // The run covers the whole layout. The key is a pointer to key_, so a later change to key_
    // reaches runs built earlier and the fixture must outlive each run. firstIndex is left as
    // ModernChunkRun sets it.
    ModernChunkRun runFor(Direction direction, const ModernChunkLayout& layout, int workers) {
        ModernChunkRun run;
        run.direction = direction;
        run.key = &key_;
        run.header = encodeModernHeader(header_);
        run.layout = layout;
        run.endIndex = layout.chunkCount;
        run.workers = workers;
        return run;
    }

    // Seals plain_ through the callbacks, chunks [first, end) at a time.
    ModernStatus sealThroughCallbacks(std::string& container, int workers, std::uint64_t first, std::uint64_t end) {
        // The container is sized and the header copied in on each call. resize keeps existing
        // bytes when the size already matches, so chunks sealed by earlier ranges into the same
        // string survive.
        auto layout = *layoutForPlain(plain_.size(), 12);
        container.resize(layout.containerLength());
        auto run = runFor(Direction::Seal, layout, workers);
        std::copy(run.header.begin(), run.header.end(), container.begin());
        run.firstIndex = first;
        run.endIndex = end;
        ModernChunkIo io;
        // Each read checks that the size asked for matches the layout's plain size for that chunk,
        // then copies from plain_ at the chunk's plain offset.
        io.read = [&](std::uint64_t i, std::uint8_t* to, std::size_t size) {
            EXPECT_EQ(size, layout.plainBytes(i));
            std::copy_n(plain_.data() + layout.plainOffset(i), size, to);
            return true;
        };
        // Each chunk is written to its own sealed offset, so calls from several workers touch
        // disjoint bytes.
        io.write = [&](std::uint64_t i, const std::uint8_t* from, std::size_t size) {
            EXPECT_EQ(size, layout.sealedBytes(i));
            std::copy_n(from, size, container.data() + layout.sealedOffset(i));
            return true;
        };
        return runModernChunks(run, io);
    }

    ModernHeader header_;
    ModernKey key_;
    std::string plain_;
};

TEST_F(ModernChunkRunIo, CallbacksInRangesGiveTheSameBytesAsMemory) {
    auto layout = *layoutForPlain(plain_.size(), 12);
    std::string reference(layout.containerLength(), '\0');
    auto run = runFor(Direction::Seal, layout, 1);
    std::copy(run.header.begin(), run.header.end(), reference.begin());
    // The reference is the in-memory seal with one worker; every callback run below must give
    // these bytes.
    ASSERT_EQ(sealModernChunks(run, reinterpret_cast<const std::uint8_t*>(plain_.data()),
                               reinterpret_cast<std::uint8_t*>(reference.data())),
              ModernStatus::Ok);
    // The output does not depend on the worker count, including 16 workers for ten chunks.
    for (int workers : {1, 2, 4, 16}) {
        std::string container;
        ASSERT_EQ(sealThroughCallbacks(container, workers, 0, layout.chunkCount), ModernStatus::Ok);
        EXPECT_EQ(container, reference) << workers;
    }
    std::string pieces;
    // Three ranges, [0,4), [4,9) and [9,10), sealed into one string, equal a single full run.
    ASSERT_EQ(sealThroughCallbacks(pieces, 3, 0, 4), ModernStatus::Ok);
    ASSERT_EQ(sealThroughCallbacks(pieces, 3, 4, 9), ModernStatus::Ok);
    ASSERT_EQ(sealThroughCallbacks(pieces, 3, 9, 10), ModernStatus::Ok);
    EXPECT_EQ(pieces, reference);

    // And it opens through the callbacks, every chunk written once, only after it proved authentic.
    auto openLayout = *layoutForContainer(reference.size(), 12);
    // The open layout comes from the container's length alone.
    auto open = runFor(Direction::Open, openLayout, 4);
    std::string plain(openLayout.plainLength(), '\0');
    std::mutex lock;
    std::multiset<std::uint64_t> written;
    std::vector<std::uint64_t> progress;
    ModernChunkIo io;
    io.read = [&](std::uint64_t i, std::uint8_t* to, std::size_t size) {
        std::copy_n(reference.data() + openLayout.sealedOffset(i), size, to);
        return true;
    };
    io.write = [&](std::uint64_t i, const std::uint8_t* from, std::size_t size) {
        std::copy_n(from, size, plain.data() + openLayout.plainOffset(i));
        // The set needs the lock because writes come from several workers; the copy into `plain`
        // stays outside it because each chunk has its own region.
        std::lock_guard guard(lock);
        written.insert(i);
        return true;
    };
    // Progress receives the number of chunks done; the checks below require it to end at 10 and
    // never go down.
    io.progress = [&](std::uint64_t done) { progress.push_back(done); };
    ASSERT_EQ(runModernChunks(open, io), ModernStatus::Ok);
    EXPECT_EQ(plain, plain_);
    // Ten entries in the multiset and ten distinct indexes mean that each chunk was written
    // exactly once.
    EXPECT_EQ(written.size(), 10u);
    EXPECT_EQ(std::set<std::uint64_t>(written.begin(), written.end()).size(), 10u);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 10u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

TEST_F(ModernChunkRunIo, DamagedChunkIsNeverWritten) {
    std::string container;
    ASSERT_EQ(sealThroughCallbacks(container, 2, 0, 10), ModernStatus::Ok);
    auto layout = *layoutForContainer(container.size(), 12);
    // Flips one bit 9 bytes into chunk 6's sealed bytes.
    container[layout.sealedOffset(6) + 9] ^= 1;
    for (int workers : {1, 3}) {
        std::mutex lock;
        std::set<std::uint64_t> written;
        ModernChunkIo io;
        io.read = [&](std::uint64_t i, std::uint8_t* to, std::size_t size) {
            std::copy_n(container.data() + layout.sealedOffset(i), size, to);
            return true;
        };
        io.write = [&](std::uint64_t i, const std::uint8_t*, std::size_t) {
            std::lock_guard guard(lock);
            written.insert(i);
            return true;
        };
        // With 1 and 3 workers, the open reports Damaged, chunk 6 never reaches write, and chunk 0
        // was written exactly once.
        EXPECT_EQ(runModernChunks(runFor(Direction::Open, layout, workers), io), ModernStatus::Damaged);
        EXPECT_EQ(written.count(6), 0u);
        EXPECT_EQ(written.count(0), 1u) << "chunk 0 opens first";
    }
}

TEST_F(ModernChunkRunIo, ReadWriteFailuresAndCancelStopTheRun) {
    std::string container;
    ASSERT_EQ(sealThroughCallbacks(container, 2, 0, 10), ModernStatus::Ok);
    auto layout = *layoutForContainer(container.size(), 12);
    for (int workers : {1, 4}) {
        SCOPED_TRACE(workers);
        std::atomic<int> reads{0};
        std::atomic<int> proceeds{0};
        // Index 99 lies past the ten chunks, so it means "no failure"; a cancelAfter of 1000 means
        // no cancel.
        std::uint64_t failRead = 99, failWrite = 99;
        int cancelAfter = 1000;
        ModernChunkIo io;
        io.read = [&](std::uint64_t i, std::uint8_t* to, std::size_t size) {
            ++reads;
            if (i == failRead) return false;
            std::copy_n(container.data() + layout.sealedOffset(i), size, to);
            return true;
        };
        io.write = [&](std::uint64_t i, const std::uint8_t*, std::size_t) { return i != failWrite; };
        // Counts proceed calls and returns false once the count passes cancelAfter.
        io.proceed = [&] { return ++proceeds <= cancelAfter; };
        auto run = runFor(Direction::Open, layout, workers);

        // A failed read of chunk 0 ends the run at once, after a single read.
        failRead = 0;
        EXPECT_EQ(runModernChunks(run, io), ModernStatus::ReadFailed);
        EXPECT_EQ(reads.load(), 1);
        // Chunk 0 does not open and fails to be read the second time, to tell a cut from a wrong key.
        const std::string saved = container;
        container[layout.sealedOffset(0)] ^= 1;
        failRead = 99;
        reads = 0;
        auto plainRead = io.read;
        // `again` is taken before plainRead counts the read, so the first read of the damaged
        // chunk 0 succeeds and every later read fails; two reads show that a chunk 0 that fails to
        // open is read a second time.
        io.read = [&](std::uint64_t i, std::uint8_t* to, std::size_t size) {
            const bool again = reads.load() > 0;
            return plainRead(i, to, size) && !again;
        };
        EXPECT_EQ(runModernChunks(run, io), ModernStatus::ReadFailed);
        EXPECT_EQ(reads.load(), 2);
        container = saved;
        io.read = plainRead;
        // A failed read of a later chunk (5) also ends with ReadFailed.
        failRead = 5;
        EXPECT_EQ(runModernChunks(run, io), ModernStatus::ReadFailed);
        failRead = 99;
        failWrite = 7;
        // A write refused for chunk 7 ends with WriteFailed.
        EXPECT_EQ(runModernChunks(run, io), ModernStatus::WriteFailed);
        failWrite = 99;
        proceeds = 0;
        // proceed turns false on its fourth call, so the run ends Cancelled before all ten chunks
        // are read.
        cancelAfter = 3;
        reads = 0;
        EXPECT_EQ(runModernChunks(run, io), ModernStatus::Cancelled);
        EXPECT_LT(reads.load(), 10);
        proceeds = 0;
        // With cancelAfter 0 the first proceed call already returns false, so no chunk is read.
        cancelAfter = 0;
        reads = 0;
        EXPECT_EQ(runModernChunks(run, io), ModernStatus::Cancelled);
        EXPECT_EQ(reads.load(), 0);
    }
}

TEST_F(ModernChunkRunIo, WrongKeyIsToldByChunkZeroAlone) {
    std::string container;
    ASSERT_EQ(sealThroughCallbacks(container, 2, 0, 10), ModernStatus::Ok);
    auto layout = *layoutForContainer(container.size(), 12);
    // The key is changed after sealing; the run built below points at key_, so the open uses the
    // changed key.
    key_.bytes[0] ^= 1;
    std::atomic<int> writes{0};
    std::set<std::uint64_t> read;
    ModernChunkIo io;
    io.read = [&](std::uint64_t i, std::uint8_t* to, std::size_t size) {
        read.insert(i);
        std::copy_n(container.data() + layout.sealedOffset(i), size, to);
        return true;
    };
    // The comma expression counts the write and returns true.
    io.write = [&](std::uint64_t, const std::uint8_t*, std::size_t) { return ++writes, true; };
    // Even with 4 workers, a wrong key is reported after only chunk 0 is read, and nothing is
    // written.
    EXPECT_EQ(runModernChunks(runFor(Direction::Open, layout, 4), io), ModernStatus::WrongPassword);
    EXPECT_EQ(writes.load(), 0);
    EXPECT_EQ(read, std::set<std::uint64_t>{0});
}

// The runner under both formats' passes: every worker runs, and progress ticks come on the calling
// thread while they do.
TEST(ChunkRunner, RunsEveryWorkerAndTicksOnTheCallingThreadMeanwhile) {
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> started{0};
    std::atomic<bool> ticked{false};
    std::atomic<bool> tickedElsewhere{false};
    // Three workers; each waits up to about 10 s for the tick function, which must run on the
    // calling thread while they work.
    runChunkWorkers(
        3,
        [&] {
            ++started;
            // Each worker waits for a tick, so the run cannot end without one.
            for (int i = 0; i < 10000 && !ticked.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        },
        [&] {
            // Records any tick that runs off the calling thread.
            if (std::this_thread::get_id() != caller) tickedElsewhere = true;
            ticked = true;
        });
    EXPECT_EQ(started.load(), 3);
    EXPECT_TRUE(ticked.load());
    EXPECT_FALSE(tickedElsewhere.load());
}

TEST(ChunkRunner, NoWorkerRunsNothingAndOneWithoutTicksRunsOnTheCallingThread) {
    int runs = 0;
    // Zero workers never run the body.
    runChunkWorkers(0, [&] { ++runs; }, {});
    EXPECT_EQ(runs, 0);
    std::thread::id where;
    // One worker with no tick function runs on the calling thread.
    runChunkWorkers(1, [&] { where = std::this_thread::get_id(); ++runs; }, {});
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(where, std::this_thread::get_id());
}

}  // namespace
}  // namespace svk
