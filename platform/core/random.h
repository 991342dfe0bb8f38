#pragma once
// The system's cryptographic random source, for salts, nonces and anything else an attacker must
// not be able to guess.
#include <cstddef>

namespace svk {

// Fills `size` bytes. False only when the kernel has no random source to offer (then nothing
// secret may be made from the buffer).
bool fillRandomBytes(void* out, std::size_t size);

}  // namespace svk
