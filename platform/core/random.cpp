#include "platform/core/random.h"

#include <sys/random.h>

#include <cerrno>

namespace svk {

bool fillRandomBytes(void* out, std::size_t size) {
    auto* p = static_cast<unsigned char*>(out);
    while (size > 0) {
        // Blocks only until the kernel's pool is first initialised, which is what a salt needs.
        ssize_t n = ::getrandom(p, size, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<std::uint32_t> randomBelow(std::uint32_t n) {
    if (n <= 1) return 0;
    // The largest multiple of n that fits in 2^32; draws at or above it would favour small values.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % n);
    for (;;) {
        std::uint32_t draw = 0;
        if (!fillRandomBytes(&draw, sizeof draw)) return std::nullopt;
        if (draw < limit) return draw % n;
    }
}

}  // namespace svk
