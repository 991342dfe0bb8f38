#pragma once
// The system's cryptographic random source, for salts, nonces, generated passwords and anything
// else an attacker must not be able to guess.
#include <cstddef>
#include <cstdint>
#include <optional>

namespace svk {

// Fills `size` bytes. False only when the kernel has no random source to offer (then nothing
// secret may be made from the buffer).
bool fillRandomBytes(void* out, std::size_t size);

// A number from 0 to n - 1, every value equally likely (draws at or above the largest multiple
// of n are rejected, so there is no modulo bias); 0 for n <= 1. Nothing when the kernel has no
// random source: no number may be made up then.
std::optional<std::uint32_t> randomBelow(std::uint32_t n);

// Where a consumer takes its draws from: the system's source in the program, a scripted or
// seeded one in tests.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A number from 0 to n - 1, uniform; n >= 1. Nothing when the source has none to give.
    virtual std::optional<std::uint32_t> below(std::uint32_t n) = 0;
};

class SystemRandomSource final : public RandomSource {
public:
    std::optional<std::uint32_t> below(std::uint32_t n) override { return randomBelow(n); }
};

}  // namespace svk
