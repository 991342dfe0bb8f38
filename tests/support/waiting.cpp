#include "tests/support/waiting.h"

#include <thread>

namespace svk::test {

// Checks the condition again and again with no event loop, sleeping `pause` between checks (a zero
// pause checks without sleeping), and makes one final check once the deadline has passed.
bool eventually(const std::function<bool()>& condition, std::chrono::microseconds timeout,
                std::chrono::microseconds pause) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return condition();
        if (pause.count() > 0) std::this_thread::sleep_for(pause);
    }
    return true;
}

}  // namespace svk::test
