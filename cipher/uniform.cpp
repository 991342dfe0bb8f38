#include "cipher/uniform.h"

namespace svk {
namespace {

constexpr std::uint32_t kMultiplier = 843314861u;
constexpr std::uint32_t kIncrement = 453816693u;
constexpr std::uint32_t kModulusMask = 0x7FFFFFFFu;  // modulus 2^31

// UniformState: -1 until first seeded. Used on the user-interface thread only.
std::int32_t g_uniformState = -1;

// The general random source, in the classic form of the C library's rand():
// state * 214013 + 2531011, bits 16..30 of the result.
std::uint32_t g_generalState = 1;

}  // namespace

void SeedUniform(std::int32_t seed) { g_uniformState = seed <= 0 ? 1 : seed; }

double NextUniform() {
    if (g_uniformState == -1) SeedUniform(1);
    std::uint32_t next = (kMultiplier * static_cast<std::uint32_t>(g_uniformState) + kIncrement) & kModulusMask;
    g_uniformState = static_cast<std::int32_t>(next);
    return static_cast<double>(next) / 2147483648.0;
}

int DrawUniform(int n) {
    int scaled = static_cast<int>(NextUniform() * 32767.0);
    return n > 0 ? scaled % n : 0;
}

std::int32_t UniformState() { return g_uniformState; }

void SeedGeneralRandom(std::uint32_t seed) { g_generalState = seed; }

int NextGeneralRandom() {
    g_generalState = g_generalState * 214013u + 2531011u;
    return static_cast<int>((g_generalState >> 16) & 0x7FFF);
}

}  // namespace svk
