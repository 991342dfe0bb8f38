#pragma once
// Large working memory that is touched at random (the key derivation's blocks): mapped on its own
// and backed by huge pages where the system offers them, which spares tens of thousands of page
// faults and TLB misses per derivation. Contents are not wiped here: the owner wipes before freeing.
#include <cstddef>

namespace svk {

// `bytes` of zeroed memory aligned to a huge page; nullptr when there is none to be had.
void* allocateLargeMemory(std::size_t bytes);
// Gives back what allocateLargeMemory returned for the same `bytes`.
void freeLargeMemory(void* memory, std::size_t bytes);

}  // namespace svk
