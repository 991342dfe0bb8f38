#pragma once
// The text that the encrypted variant of forms.dat holds: the record count and every field of
// every entry, each followed by the separator " ||||||||" (a blank and eight bars).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/stored_password.h"

namespace svk {

inline constexpr std::string_view kStoreSeparator = " ||||||||";

// Replaces the separator by a blank and seven bars until none is left (one-way).
std::string escapeStoreField(std::string_view field);

std::string formStoreText(const std::vector<StoredPassword>& entries);

struct StoreTextReadResult {
    bool complete = false;
    std::int32_t recordCount = 0;
    std::vector<StoredPassword> entries;  // complete entries read
    std::string problem;                  // what is wrong unless complete
};

// Splits at the leftmost separator each time; what follows the last one (the blanks that pad
// the last block) is ignored.
StoreTextReadResult parseStoreText(std::string_view text);

}  // namespace svk
