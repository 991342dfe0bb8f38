#pragma once
// The key of a modern container: Argon2id over the password with the header's salt and
// parameters, 32 bytes, no secret and no associated data.
#include <array>
#include <cstdint>
#include <string>

#include "cipher/modern_header.h"
#include "cipher/modern_status.h"

namespace svk {

// Kept out of swap while it lives, wiped when it goes out of scope; never copied.
class ModernKey {
public:
    ModernKey();
    ModernKey(const ModernKey&) = delete;
    ModernKey& operator=(const ModernKey&) = delete;
    ~ModernKey();

    std::array<std::uint8_t, kModernKeyBytes> bytes{};
};

// Ok, KeyOutOfMemory or CipherFailed. The password (UTF-8 bytes)
// is wiped. Takes about 0.2 s and 64 MiB with the writer parameters; a header from elsewhere may
// ask up to 1 GiB and 10 passes, which the format allows.
ModernStatus deriveModernKey(std::string password, const ModernHeader& header, ModernKey& key);

}  // namespace svk
