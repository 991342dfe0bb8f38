/*
 * Counts the processors this process may run on, then runs a caller's worker on that many threads.
 * The worker threads share a mutex-guarded count of those still running; each lowers it as it
 * returns, and the last one wakes the caller. The caller waits in 33 ms slices and calls `tick`
 * between them, then joins every thread.
 */
#include "cipher/chunk_runner.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace svk {

int chunkWorkerCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    int n = 0;
    if (sched_getaffinity(0, sizeof set, &set) == 0) n = CPU_COUNT(&set);
    // hardware_concurrency may return 0; the clamp then gives one worker.
    if (n <= 0) n = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(n, 1, 64);
}

namespace {

constexpr auto kTickInterval = std::chrono::milliseconds(33);

}  // namespace

void runChunkWorkers(int workers, const std::function<void()>& worker, const std::function<void()>& tick) {
    if (workers < 1) return;
    std::mutex runningMutex;
    std::condition_variable finished;
    // A thread that fails to start is taken off this count too, so the wait still ends.
    int running = workers;
    std::vector<std::thread> threads;
    // A single worker still gets its own thread when there is progress to show meanwhile.
    if (workers > 1 || tick) {
        for (int i = 0; i < workers; ++i) {
            try {
                threads.emplace_back([&] {
                    worker();
                    std::lock_guard lock(runningMutex);
                    if (--running == 0) finished.notify_all();
                });
            } catch (const std::system_error&) {
                std::lock_guard lock(runningMutex);
                --running;
            }
        }
    }
    // Reached when no thread started, or for one worker with no tick.
    if (threads.empty()) {
        worker();
        return;
    }
    {
        std::unique_lock lock(runningMutex);
        while (!finished.wait_for(lock, kTickInterval, [&] { return running == 0; })) {
            if (!tick) continue;
            // The lock is dropped during tick so that finishing workers are not held at the mutex.
            lock.unlock();
            tick();
            lock.lock();
        }
    }
    for (std::thread& t : threads) t.join();
}

}  // namespace svk
