// The lenient decoder on any bytes, and encode/decode agreement.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cipher/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string decoded = svk::Base64Decode(input);
    if (decoded.size() > size) std::abort();
    std::string encoded = svk::Base64Encode(data, size);
    if (svk::Base64Decode(encoded) != input) std::abort();
    return 0;
}
