// The decoding steps of Base64 with AVX-512 VBMI (this file alone is built for it): 64
// characters to 48 bytes per step. One two-register byte lookup gives every character's value,
// or a value with its top bit set for a character outside the alphabet; the values are joined
// as in the AVX2 steps and one byte permutation packs the 48 bytes.
#include <immintrin.h>

#include <array>
#include <cstdint>

#include "cipher/base64_forms.h"

namespace svk::base64_forms {
namespace {

// The value of each of the 128 seven-bit characters, 0x80 for those outside the alphabet.
constexpr std::array<std::uint8_t, 128> makeValues() {
    constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::array<std::uint8_t, 128> values{};
    for (auto& v : values) v = 0x80;
    for (int i = 0; i < 64; ++i) values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
    return values;
}

// Output byte j is byte 2 - j % 3 of four-byte lane j / 3 (the lanes hold their 24 bits lowest
// byte first).
constexpr std::array<std::uint8_t, 64> makePacking() {
    std::array<std::uint8_t, 64> order{};
    for (int j = 0; j < 48; ++j) order[j] = static_cast<std::uint8_t>(4 * (j / 3) + 2 - j % 3);
    return order;
}

alignas(64) constexpr std::array<std::uint8_t, 128> kValues = makeValues();
alignas(64) constexpr std::array<std::uint8_t, 64> kPacking = makePacking();

}  // namespace

std::size_t decodeAvx512Vbmi(const unsigned char* in, std::size_t length, char* out) {
    const __m512i valuesLow = _mm512_load_si512(kValues.data());
    const __m512i valuesHigh = _mm512_load_si512(kValues.data() + 64);
    const __m512i packing = _mm512_load_si512(kPacking.data());
    std::size_t done = 0;
    for (; length - done >= 128; done += 64, out += 48) {
        const __m512i c = _mm512_loadu_si512(in + done);
        // Indexed by the low seven bits; a character from 0x80 up keeps its own top bit.
        const __m512i values = _mm512_permutex2var_epi8(valuesLow, c, valuesHigh);
        if (_mm512_movepi8_mask(_mm512_or_si512(values, c)) != 0) break;  // the narrower forms read around it
        const __m512i pairs = _mm512_maddubs_epi16(values, _mm512_set1_epi32(0x01400140));
        const __m512i groups = _mm512_madd_epi16(pairs, _mm512_set1_epi32(0x00011000));
        _mm512_storeu_si512(out, _mm512_permutexvar_epi8(packing, groups));
    }
    return done;
}

}  // namespace svk::base64_forms
