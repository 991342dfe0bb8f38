#include "cipher/secure_wipe.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace svk {

void secureWipe(void* data, std::size_t size) {
    if (data != nullptr && size != 0) explicit_bzero(data, size);
}

void keepOutOfSwap(const void* data, std::size_t size) noexcept {
    if (data == nullptr || size == 0) return;
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pageSize <= 0) return;
    const auto page = static_cast<std::uintptr_t>(pageSize);
    const auto start = reinterpret_cast<std::uintptr_t>(data) & ~(page - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(data) + size;
    // A refusal (EPERM, ENOMEM at the limit) leaves the pages as they were: nothing to undo.
    (void)::mlock(reinterpret_cast<const void*>(start), end - start);
}

void keepOutOfSwap(const std::string& text) noexcept { keepOutOfSwap(text.data(), text.capacity() + 1); }

void secureWipe(std::string& text) {
    // Wipe the whole buffer, not only the characters in use: shrinking leaves old bytes behind.
    text.resize(text.capacity());
    secureWipe(text.data(), text.size());
    text.clear();
}

}  // namespace svk
