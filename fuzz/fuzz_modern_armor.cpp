// Any text handed to decryption as a possible modern armor. Whatever it finds must survive being
// armored again, and the strict Base64 decoder must take only what the encoder writes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cipher/base64.h"
#include "cipher/modern_armor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    auto found = svk::detectModernText(input);
    if (found.kind != svk::ModernTextKind::Modern && !found.container.empty()) std::abort();
    if (found.kind == svk::ModernTextKind::Modern) {
        if (found.container.size() > size) std::abort();
        auto again = svk::detectModernText(svk::armorModernContainer(found.container));
        if (again.kind != svk::ModernTextKind::Modern || again.container != found.container) std::abort();
    }
    if (auto decoded = svk::Base64DecodeStrict(input)) {
        if (svk::Base64Encode(decoded->data(), decoded->size()) != input) std::abort();
    }
    return 0;
}
