/*
 * Holds the steps shared by the modern-format encryption and decryption jobs. The password is
 * taken over and wiped at construction, and the key is derived while another thread reserves room
 * for the result. Every chunk is then sealed or opened through runModernChunks, with file reads,
 * writes, pause checks and progress given as callbacks. The first read and the first write failure
 * among the workers are kept for the message. status_ keeps the modern status so that a stopped
 * run can be told apart as cancelled or failed.
 */
#include "jobs/modern_file_job_thread.h"

#include <cerrno>
#include <mutex>
#include <system_error>
#include <thread>

#include "cipher/modern_chunk_run.h"
#include "cipher/modern_messages.h"
#include "jobs/job_messages.h"

namespace svk {

namespace {

// The first failure of a file call among the chunk workers, for the message.
class FirstFailure {
public:
    // Only the first note counts; later notes from other workers are dropped.
    void note(int cause, bool shrank) {
        std::lock_guard lock(mutex_);
        if (noted_) return;
        noted_ = true;
        cause_ = cause;
        shrank_ = shrank;
    }
    int cause() const {
        std::lock_guard lock(mutex_);
        return cause_;
    }
    bool shrank() const {
        std::lock_guard lock(mutex_);
        return shrank_;
    }

private:
    mutable std::mutex mutex_;
    bool noted_ = false;
    // cause() returns EIO when nothing was noted.
    int cause_ = EIO;
    bool shrank_ = false;
};

// Reserves a file's room on a thread of its own for as long as it lives; without a thread to be
// had the writes simply find their room as they go.
class SpaceReservation {
public:
    SpaceReservation(const File& file, std::int64_t length) {
        try {
            // The thread holds a reference to file, so the File must outlive this object; if no
            // thread can be started, the std::system_error is swallowed and no room is reserved.
            thread_ = std::thread([&file, length] { reserveFileSpace(file, length); });
        } catch (const std::system_error&) {
        }
    }
    ~SpaceReservation() {
        // Joining here makes the end of the owning scope wait until the reservation is over.
        if (thread_.joinable()) thread_.join();
    }
    SpaceReservation(const SpaceReservation&) = delete;
    SpaceReservation& operator=(const SpaceReservation&) = delete;

private:
    std::thread thread_;
};

}  // namespace

CModernFileJobThread::CModernFileJobThread(FileJob job, std::string& password, JobKind kind,
                                           JobObserver& observer, std::string applicationData, JobWaiter* waiter,
                                           BlockCounter& counter, JobRunningFlags* flags)
    : CFileJobThread(std::move(job), kind, observer, std::move(applicationData), waiter, counter, flags),
      password_(password) {
    // The caller's string is wiped right after password_ has been built from it.
    secureWipe(password);
}

void CModernFileJobThread::runChunksAndFinish(ModernChunkCipher::Direction direction, const ModernHeader& header,
                                              const ModernHeaderBytes& headerBytes, const ModernChunkLayout& layout,
                                              const char* completedText) {
    const bool seal = direction == ModernChunkCipher::Direction::Seal;
    // Sealing produces the container length and opening the plain length; both the pass and the
    // result stage weigh that many bytes.
    const auto resultLength = static_cast<std::int64_t>(seal ? layout.containerLength() : layout.plainLength());
    // The key derivation weighs the memory it fills, once per Argon2 pass.
    const auto keyBytes = static_cast<std::int64_t>(header.parameters.memoryKiB) * 1024 *
                          static_cast<std::int64_t>(header.parameters.passes);
    // One pass over resultLength bytes, then a result of the same size. For example, 65536 KiB of
    // memory and 3 passes make keyBytes 67108864 * 3 = 201326592, the key stage's weight against
    // the data's.
    planProgress(keyBytes, 1, resultLength, resultLength);
    // The key stage counts a single step, set to 1 once the derivation has returned.
    beginStage(JobStage::PreparingKey, 1);
    ModernKey key;
    ModernStatus derived;
    {
        // The key derivation keeps one core busy for a while; the room for the result is
        // reserved on another meanwhile, so the chunk writes that follow only copy.
        SpaceReservation reservation(tempFile, resultLength);
        // The password is moved into the derivation; closing the scope joins the reservation
        // thread before the result is checked.
        derived = deriveModernKey(std::move(password_.get()), header, key);
    }
    secureWipe(password_.get());  // a moved-from short string keeps its characters in place
    // The memory figure is passed on to the failure report.
    if (derived != ModernStatus::Ok) return finishWith(derived, header.parameters.memoryKiB);
    setPosition(1, true);
    // A cancel that arrived during the derivation is honoured here, before any chunk runs.
    if (checkpoint() == Step::Stop) return finish(JobOutcome::Cancelled);
    if (runChunks(direction, key, headerBytes, layout) == Step::Stop)
        return finish(status_.load() == ModernStatus::Ok ? JobOutcome::Cancelled : JobOutcome::Failed);
    finishAfterPasses(completedText);
}

CFileJobThread::Step CModernFileJobThread::runChunks(ModernChunkCipher::Direction direction, const ModernKey& key,
                                                     const ModernHeaderBytes& header,
                                                     const ModernChunkLayout& layout) {
    const bool seal = direction == ModernChunkCipher::Direction::Seal;
    ModernChunkRun run;
    run.direction = direction;
    run.key = &key;
    run.header = header;
    run.layout = layout;
    run.endIndex = layout.chunkCount;

    FirstFailure readFailure;
    FirstFailure writeFailure;
    std::int32_t counted = 0;
    ModernChunkIo io;
    // Sealing reads at plain offsets and writes at sealed ones; opening does the reverse.
    io.read = [&](std::uint64_t index, std::uint8_t* input, std::size_t size) {
        const auto offset = static_cast<std::int64_t>(seal ? layout.plainOffset(index) : layout.sealedOffset(index));
        std::size_t got = 0;
        int cause = 0;
        if (!readAt(sourceFile_, input, size, offset, got, cause)) {
            readFailure.note(cause, false);
            return false;
        }
        // A short read means the source is shorter than its length said; it is noted with cause 0
        // and the shrank flag, so the message says the file became shorter.
        if (got != size) {
            readFailure.note(0, true);
            return false;
        }
        return true;
    };
    io.write = [&](std::uint64_t index, const std::uint8_t* output, std::size_t size) {
        const auto offset = static_cast<std::int64_t>(seal ? layout.sealedOffset(index) : layout.plainOffset(index));
        int cause = 0;
        if (writeAt(tempFile, output, size, offset, cause)) return true;
        writeFailure.note(cause, false);
        return false;
    };
    // Each call passes the pause gate, so workers wait here while paused and give up once a cancel
    // is requested.
    io.proceed = [this] { return checkpoint() == Step::Go; };
    // counted holds the chunks already added to counter_, so each call adds only the difference:
    // calls with 3 then 7 add 3, then 4.
    io.progress = [&](std::uint64_t chunksDone) {
        const auto done = static_cast<std::int32_t>(chunksDone);
        counter_.add(done - counted);
        counted = done;
        setPosition(static_cast<std::int64_t>(chunksDone));
    };

    // The counter is static per job kind, so it is reset before this run counts.
    counter_.reset();
    beginStage(JobStage::Passes, static_cast<std::int64_t>(layout.chunkCount), 1);
    const ModernStatus status = runModernChunks(run, io);
    switch (status) {
    case ModernStatus::Ok:
        // Forced, so the figure reaches the stage's full count even when the last report was
        // throttled.
        setPosition(static_cast<std::int64_t>(layout.chunkCount), true);
        return Step::Go;
    case ModernStatus::Cancelled:
        return Step::Stop;
    case ModernStatus::ReadFailed:
        reportError(readFailure.shrank() ? sourceShrankText(sourcePath_)
                                         : readErrorText(sourcePath_, readFailure.cause()));
        status_.store(status);
        return Step::Stop;
    case ModernStatus::WriteFailed:
        reportError(tempWriteErrorText(targetPath_, tempFolder, writeFailure.cause()));
        status_.store(status);
        return Step::Stop;
    // Any other status is kept in status_ and shown by the modern-format reporter.
    default:
        status_.store(status);
        reportModernFailure(status, ModernSubject::File);
        return Step::Stop;
    }
}

// The status is kept in status_ and reported, then mapped: NotThisFormat to NotEncrypted, every
// other status to Failed.
void CModernFileJobThread::finishWith(ModernStatus status, std::uint32_t memoryKiB) {
    status_.store(status);
    reportModernFailure(status, ModernSubject::File, memoryKiB);
    finish(status == ModernStatus::NotThisFormat ? JobOutcome::NotEncrypted : JobOutcome::Failed);
}

}  // namespace svk
