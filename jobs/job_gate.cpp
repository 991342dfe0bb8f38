#include "jobs/job_gate.h"

namespace svk {

void JobGate::pause() {
    std::lock_guard lock(mutex_);
    paused_ = true;
}

void JobGate::resume() {
    {
        std::lock_guard lock(mutex_);
        paused_ = false;
    }
    opened_.notify_all();
}

void JobGate::wake() {
    // Taking the lock orders the caller's flag store before the waiters' next look at it.
    { std::lock_guard lock(mutex_); }
    opened_.notify_all();
}

bool JobGate::paused() const {
    std::lock_guard lock(mutex_);
    return paused_;
}

int JobGate::held() const {
    std::lock_guard lock(mutex_);
    return held_;
}

void JobGate::pass(const std::atomic<std::int32_t>& stop) {
    std::unique_lock lock(mutex_);
    if (!paused_) return;
    ++held_;
    opened_.wait(lock, [&] { return !paused_ || stop.load() != 0; });
    --held_;
}

}  // namespace svk
