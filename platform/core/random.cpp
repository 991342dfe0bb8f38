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

}  // namespace svk
