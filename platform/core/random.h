#pragma once
// The system's cryptographic random source (getrandom): everything that must not be guessed,
// such as salts and generated passwords, is drawn from here.
#include <cstddef>
#include <cstdint>

namespace svk {

// Fills `size` bytes. Throws std::runtime_error when the system has no random source: nothing
// secret may be made up without one.
void fillRandomBytes(void* out, std::size_t size);

// A number from 0 to n - 1, every value equally likely (draws outside the largest multiple of n
// are rejected, so there is no modulo bias). n must be at least 1.
std::uint32_t randomBelow(std::uint32_t n);

// Where a consumer takes its draws from: the system's source in the program, a scripted or
// seeded one in tests.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A number from 0 to n - 1, uniform; n >= 1.
    virtual std::uint32_t below(std::uint32_t n) = 0;
};

class SystemRandomSource final : public RandomSource {
public:
    std::uint32_t below(std::uint32_t n) override { return randomBelow(n); }
};

}  // namespace svk
