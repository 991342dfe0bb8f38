// The lenient decoder on any bytes, into its promised room and in place, the strict decoder on the
// same bytes, and encode/decode agreement.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cipher/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string decoded = svk::Base64Decode(input);
    if (decoded.size() > svk::Base64DecodedRoom(size)) std::abort();
    // In place: the same bytes as into a buffer of its own (a sanitizer catches any overrun).
    std::string inPlace(input);
    inPlace.resize(svk::Base64DecodeInto(inPlace, inPlace.data()));
    if (inPlace != decoded) std::abort();
    // What the strict reader accepts, the lenient one reads alike and the encoder writes back.
    if (auto strict = svk::Base64DecodeStrict(input)) {
        if (*strict != decoded) std::abort();
        if (svk::Base64Encode(strict->data(), strict->size()) != input) std::abort();
    }
    std::string encoded = svk::Base64Encode(data, size);
    if (encoded.size() != svk::Base64EncodedSize(size)) std::abort();
    if (svk::Base64Decode(encoded) != input) std::abort();
    if (svk::Base64DecodeStrict(encoded) != input) std::abort();
    return 0;
}
