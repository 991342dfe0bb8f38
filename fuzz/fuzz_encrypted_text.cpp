// Any text handed to decryption: normalising, header parsing and body decryption must neither
// crash nor read out of bounds nor grow without bound.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cipher/encrypted_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string normalised = svk::NormaliseEncryptedText(input);
    auto header = svk::ParseEncryptedHeader(normalised);
    if (!header) return 0;
    svk::CCipher cipher;
    // The password only changes which key is derived; the check value decides whether we go on.
    if (!svk::OpenEncryptedHeader(cipher, *header, "fuzz")) {
        svk::EncryptedHeader unchecked = *header;
        unchecked.checkValue.clear();
        svk::OpenEncryptedHeader(cipher, unchecked, "fuzz");
        header = unchecked;
    }
    svk::DecryptTextBody(cipher, *header, normalised);
    return 0;
}
