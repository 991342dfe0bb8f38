#pragma once
// Pause for the threads of a file job: a gate they pass between chunks. A paused thread waits at
// the gate holding no lock of the job, so whoever paused it may ask the user a question meanwhile.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace svk {

class JobGate {
public:
    void pause();
    void resume();
    // Lets threads waiting at the gate re-check their stop flag (after a cancel request).
    void wake();
    bool paused() const;
    // Threads waiting at the gate right now.
    int held() const;

    // Returns at once unless paused; otherwise waits until resumed or `stop` is set.
    void pass(const std::atomic<std::int32_t>& stop);

private:
    mutable std::mutex mutex_;
    std::condition_variable opened_;
    bool paused_ = false;
    int held_ = 0;
};

}  // namespace svk
