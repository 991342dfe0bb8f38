#include "cipher/modern_key.h"

#include <argon2.h>

#include "cipher/secure_wipe.h"

namespace svk {

ModernKey::~ModernKey() { secureWipe(bytes.data(), bytes.size()); }

ModernStatus deriveModernKey(std::string password, const ModernHeader& header, ModernKey& key) {
    const ModernParameters& p = header.parameters;
    if (!modernParametersInRange(p)) {
        secureWipe(password);
        return ModernStatus::CipherFailed;
    }
    // The reference library wipes its own memory blocks before freeing them.
    int result = argon2id_hash_raw(p.passes, p.memoryKiB, p.lanes, password.data(), password.size(),
                                   header.salt.data(), header.salt.size(), key.bytes.data(), key.bytes.size());
    secureWipe(password);
    if (result == ARGON2_OK) return ModernStatus::Ok;
    secureWipe(key.bytes.data(), key.bytes.size());
    if (result == ARGON2_MEMORY_ALLOCATION_ERROR || result == ARGON2_THREAD_FAIL) return ModernStatus::KeyOutOfMemory;
    return ModernStatus::CipherFailed;
}

}  // namespace svk
