#pragma once
// Waiting in tests without an event loop: for conditions that other threads make true.
#include <chrono>
#include <functional>

namespace svk::test {

// Polls the condition (every `pause`) until it holds or the time is up; returns it.
bool eventually(const std::function<bool()>& condition,
                std::chrono::microseconds timeout = std::chrono::milliseconds(5000),
                std::chrono::microseconds pause = std::chrono::milliseconds(1));

}  // namespace svk::test
