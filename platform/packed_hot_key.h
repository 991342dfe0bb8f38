#pragma once
// The packed hot-key value of settings.dat: the Windows virtual-key code in bits 16 to 31, the
// hot-key control's flags in bits 0 to 7 (1 Shift, 2 Ctrl, 4 Alt, 8 extended key). Stored values
// stay exactly in this form so that settings.dat is read the same everywhere.
#include <cstdint>

namespace svk::platform {

// Flags of the hot-key control, as stored.
inline constexpr unsigned kHotKeyShift = 1;
inline constexpr unsigned kHotKeyControl = 2;
inline constexpr unsigned kHotKeyAlt = 4;
inline constexpr unsigned kHotKeyExtended = 8;

// Modifiers of a registration (the system's own numbering, which differs from the control's).
inline constexpr unsigned kModAlt = 1;
inline constexpr unsigned kModControl = 2;
inline constexpr unsigned kModShift = 4;

constexpr int packedVirtualKey(std::uint32_t packed) { return static_cast<int>(packed >> 16); }
constexpr unsigned packedFlags(std::uint32_t packed) { return packed & 0xFFu; }
constexpr std::uint32_t packHotKey(int virtualKey, unsigned flags) {
    return (static_cast<std::uint32_t>(virtualKey & 0xFFFF) << 16) | (flags & 0xFFu);
}

// The control's flags as registration modifiers: Shift 1 -> 4, Ctrl 2 -> 2, Alt 4 -> 1. The
// extended flag marks the key itself and is not a modifier.
constexpr unsigned registrationModifiers(unsigned flags) {
    return ((flags & kHotKeyShift) ? kModShift : 0u) | ((flags & kHotKeyControl) ? kModControl : 0u) |
           ((flags & kHotKeyAlt) ? kModAlt : 0u);
}

}  // namespace svk::platform
