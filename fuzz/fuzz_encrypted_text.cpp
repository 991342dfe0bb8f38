// Any text handed to decryption: normalising, header parsing and body decryption must neither
// crash nor read out of bounds nor grow without bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cipher/encrypted_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string normalised = svk::NormaliseEncryptedText(input);
    std::string inPlace(input);
    svk::NormaliseEncryptedTextInPlace(inPlace);
    if (inPlace != normalised) std::abort();
    auto header = svk::ParseEncryptedHeader(normalised);
    if (!header) return 0;
    // Only headers as writers write them are read.
    if (header->passes < svk::kMinPasses || header->passes > svk::kMaxPasses || header->seed1 < 0 ||
        header->seed1 > 32767 || header->seed2 < 0 || header->seed2 > 32767 || header->padCount < 0 ||
        header->padCount > 99 || (header->checkValue.size() != 0 && header->checkValue.size() != 64) ||
        header->saltDigest1.size() != 64 || header->saltDigest2.size() != 64)
        std::abort();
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
