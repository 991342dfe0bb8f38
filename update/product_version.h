#pragma once
// The program's name and version as the user sees them: the About page shows them, the update
// check names the program and compares the newest published version with this one. Plain C++, so
// that the command-line companion says the same. Change them here only.
#include <cstdint>

#include "platform/product_name.h"

namespace svk {

struct ProductVersion {
    std::uint16_t major = 0;
    std::uint16_t minor = 0;

    friend constexpr bool operator==(ProductVersion, ProductVersion) = default;
    friend constexpr auto operator<=>(ProductVersion a, ProductVersion b) {
        return a.major != b.major ? a.major <=> b.major : a.minor <=> b.minor;
    }
};

inline constexpr ProductVersion kProductVersion{3, 0};

}  // namespace svk
