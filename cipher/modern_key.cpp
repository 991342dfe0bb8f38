#include "cipher/modern_key.h"

#include <argon2.h>

#include "cipher/secure_wipe.h"
#include "platform/core/large_memory.h"

namespace svk {

namespace {

// Argon2's blocks are read at random all over its memory: on huge pages the derivation takes a
// fraction of the time. The library wipes the blocks before it hands them back.
int allocateBlocks(std::uint8_t** memory, std::size_t bytes) {
    *memory = static_cast<std::uint8_t*>(allocateLargeMemory(bytes));
    return *memory != nullptr ? ARGON2_OK : ARGON2_MEMORY_ALLOCATION_ERROR;
}

void freeBlocks(std::uint8_t* memory, std::size_t bytes) { freeLargeMemory(memory, bytes); }

}  // namespace

ModernKey::ModernKey() { keepOutOfSwap(bytes.data(), bytes.size()); }

ModernKey::~ModernKey() { secureWipe(bytes.data(), bytes.size()); }

ModernStatus deriveModernKey(std::string password, const ModernHeader& header, ModernKey& key) {
    const ModernParameters& p = header.parameters;
    if (!modernParametersInRange(p)) {
        secureWipe(password);
        return ModernStatus::CipherFailed;
    }
    argon2_context context{};
    context.out = key.bytes.data();
    context.outlen = static_cast<std::uint32_t>(key.bytes.size());
    context.pwd = reinterpret_cast<std::uint8_t*>(password.data());
    context.pwdlen = static_cast<std::uint32_t>(password.size());
    // The library only reads the salt.
    context.salt = const_cast<std::uint8_t*>(header.salt.data());
    context.saltlen = static_cast<std::uint32_t>(header.salt.size());
    context.t_cost = p.passes;
    context.m_cost = p.memoryKiB;
    context.lanes = p.lanes;
    context.threads = p.lanes;
    context.version = ARGON2_VERSION_13;
    context.allocate_cbk = allocateBlocks;
    context.free_cbk = freeBlocks;
    context.flags = ARGON2_DEFAULT_FLAGS;
    const int result = argon2_ctx(&context, Argon2_id);
    secureWipe(password);
    if (result == ARGON2_OK) return ModernStatus::Ok;
    secureWipe(key.bytes.data(), key.bytes.size());
    if (result == ARGON2_MEMORY_ALLOCATION_ERROR || result == ARGON2_THREAD_FAIL) return ModernStatus::KeyOutOfMemory;
    return ModernStatus::CipherFailed;
}

}  // namespace svk
