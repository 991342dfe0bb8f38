#pragma once
#include <cstdint>

namespace svk {

// Milliseconds of a monotonic clock; wraps like a 32-bit tick count.
std::uint32_t TickCountMs();

}  // namespace svk
