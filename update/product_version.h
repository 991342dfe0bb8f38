#pragma once
// The version of this program: the About page shows it, the update check compares the newest
// published version with it. Change it here only.
#include <cstdint>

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
