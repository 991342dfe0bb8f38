#include "cipher/secure_wipe.h"

#include <cstring>

namespace svk {

void secureWipe(void* data, std::size_t size) {
    if (data != nullptr && size != 0) explicit_bzero(data, size);
}

void secureWipe(std::string& text) {
    // Wipe the whole buffer, not only the characters in use: shrinking leaves old bytes behind.
    text.resize(text.capacity());
    secureWipe(text.data(), text.size());
    text.clear();
}

}  // namespace svk
