/*
 * Steady-clock milliseconds cut to 32 bits, so the count wraps about every 49.7 days.
 */
#include "platform/core/clock.h"

#include <chrono>

namespace svk {

std::uint32_t TickCountMs() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace svk
