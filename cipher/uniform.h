#pragma once
// The two process-wide random sources of the formats: the seeded uniform generator (salts,
// digest mixing, generated passwords) and the general random source (the seeds of a header).
#include <cstdint>

namespace svk {

// The uniform generator: UniformState is -1 until first seeded.
void SeedUniform(std::int32_t seed);
double NextUniform();
int DrawUniform(int n);
std::int32_t UniformState();

// The general random source: integers 0..32767, seeded from the tick count at the start of
// each encryption.
void SeedGeneralRandom(std::uint32_t seed);
int NextGeneralRandom();

}  // namespace svk
