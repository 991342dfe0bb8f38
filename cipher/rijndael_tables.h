#pragma once
// The standard Rijndael tables, computed at compile time: logarithms of generator 03, the S-box
// and its inverse. Field products go through the logarithm tables.
#include <array>
#include <cstdint>

namespace svk::rijndael {

struct LogTables {
    std::array<std::uint8_t, 256> log{};
    std::array<std::uint8_t, 256> alog{};
};

constexpr LogTables makeLogTables() {
    LogTables t;
    std::uint8_t x = 1;
    for (int i = 0; i < 255; ++i) {
        t.alog[i] = x;
        t.log[x] = static_cast<std::uint8_t>(i);
        // x := x * 03 = x ^ xtime(x)
        std::uint8_t doubled = static_cast<std::uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1B : 0));
        x = static_cast<std::uint8_t>(x ^ doubled);
    }
    t.alog[255] = t.alog[0];
    return t;
}

inline constexpr LogTables kLog = makeLogTables();

// Product in GF(2^8); 0 when either factor is 0.
constexpr std::uint8_t mul(std::uint8_t a, std::uint8_t b) {
    if (a == 0 || b == 0) return 0;
    return kLog.alog[(kLog.log[a] + kLog.log[b]) % 255];
}

constexpr std::array<std::uint8_t, 256> makeSbox() {
    std::array<std::uint8_t, 256> s{};
    for (int x = 0; x < 256; ++x) {
        std::uint8_t inv = x == 0 ? 0 : kLog.alog[(255 - kLog.log[x]) % 255];
        std::uint8_t b = inv, r = inv;
        for (int k = 0; k < 4; ++k) {
            b = static_cast<std::uint8_t>((b << 1) | (b >> 7));
            r ^= b;
        }
        s[x] = static_cast<std::uint8_t>(r ^ 0x63);
    }
    return s;
}

inline constexpr std::array<std::uint8_t, 256> kSbox = makeSbox();

constexpr std::array<std::uint8_t, 256> makeInvSbox() {
    std::array<std::uint8_t, 256> s{};
    for (int x = 0; x < 256; ++x) s[kSbox[x]] = static_cast<std::uint8_t>(x);
    return s;
}

inline constexpr std::array<std::uint8_t, 256> kInvSbox = makeInvSbox();

static_assert(kSbox[0x00] == 0x63 && kSbox[0x53] == 0xED && kInvSbox[0x63] == 0x00);

}  // namespace svk::rijndael
