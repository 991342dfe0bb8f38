// The wide steps of Base64 with AVX2 (this file alone is built with -mavx2): 24 bytes to 32
// characters and back per step, the same arithmetic as the portable groups, eight groups side by
// side.
#include <immintrin.h>

#include "cipher/base64_forms.h"

namespace svk::base64_forms {
namespace {

// Three bytes s0 s1 s2 of a group placed as s1 s0 s2 s1 in its four-byte lane, so that each
// 16-bit half holds two of the four six-bit values at known places; in both 16-byte halves.
inline __m256i spreadGroups(__m256i bytes) {
    const __m256i order = _mm256_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10,  //
                                           1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10);
    return _mm256_shuffle_epi8(bytes, order);
}

// The six-bit values of a spread group, one per byte in writing order: the lower half s0:s1
// holds a (bits 15-10) and b (9-4), the upper s1:s2 holds c (11-6) and d (5-0). Multiplying
// moves each to the bottom of its byte.
inline __m256i sixBitValues(__m256i spread) {
    const __m256i ac = _mm256_mulhi_epu16(_mm256_and_si256(spread, _mm256_set1_epi32(0x0FC0FC00)),
                                          _mm256_set1_epi32(0x04000040));
    const __m256i bd = _mm256_mullo_epi16(_mm256_and_si256(spread, _mm256_set1_epi32(0x003F03F0)),
                                          _mm256_set1_epi32(0x01000010));
    return _mm256_or_si256(ac, bd);
}

// The alphabet's character for each value: the value plus an offset that depends on its range
// (0-25 "A", 26-51 "a", 52-61 "0", 62 "+", 63 "/"), the range told by a small index into a table.
inline __m256i characters(__m256i values) {
    __m256i range = _mm256_subs_epu8(values, _mm256_set1_epi8(51));                  // 1-12 for 52-63
    const __m256i capital = _mm256_cmpgt_epi8(_mm256_set1_epi8(26), values);        // 0-25
    range = _mm256_or_si256(range, _mm256_and_si256(capital, _mm256_set1_epi8(13)));  // 13 for 0-25
    const __m256i offsets = _mm256_setr_epi8(71, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -19, -16, 65, 0, 0,  //
                                             71, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -19, -16, 65, 0, 0);
    return _mm256_add_epi8(values, _mm256_shuffle_epi8(offsets, range));
}

// Bytes from lo to hi inclusive (all below 0x80, so signed comparison is exact).
inline __m256i inRange(__m256i c, char lo, char hi) {
    return _mm256_and_si256(_mm256_cmpgt_epi8(c, _mm256_set1_epi8(static_cast<char>(lo - 1))),
                            _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(hi + 1)), c));
}

}  // namespace

std::size_t encodeAvx2(const unsigned char* in, std::size_t size, char* out) {
    std::size_t done = 0;
    for (; size - done >= 32; done += 24, out += 32) {
        const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + done));
        const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + done + 12));
        const __m256i bytes = _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), characters(sixBitValues(spreadGroups(bytes))));
    }
    return done;
}

std::size_t decodeAvx2(const unsigned char* in, std::size_t length, char* out) {
    std::size_t done = 0;
    for (; length - done >= 64; done += 32, out += 24) {
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + done));
        const __m256i capital = inRange(c, 'A', 'Z');
        const __m256i small = inRange(c, 'a', 'z');
        const __m256i digit = inRange(c, '0', '9');
        const __m256i plus = _mm256_cmpeq_epi8(c, _mm256_set1_epi8('+'));
        const __m256i slash = _mm256_cmpeq_epi8(c, _mm256_set1_epi8('/'));
        const __m256i known =
            _mm256_or_si256(_mm256_or_si256(capital, small), _mm256_or_si256(digit, _mm256_or_si256(plus, slash)));
        if (_mm256_movemask_epi8(known) != -1) break;  // the portable form reads around it
        // Each character's value: the character plus the offset of its range.
        __m256i offset = _mm256_and_si256(capital, _mm256_set1_epi8(-65));
        offset = _mm256_or_si256(offset, _mm256_and_si256(small, _mm256_set1_epi8(-71)));
        offset = _mm256_or_si256(offset, _mm256_and_si256(digit, _mm256_set1_epi8(4)));
        offset = _mm256_or_si256(offset, _mm256_and_si256(plus, _mm256_set1_epi8(19)));
        offset = _mm256_or_si256(offset, _mm256_and_si256(slash, _mm256_set1_epi8(16)));
        const __m256i values = _mm256_add_epi8(c, offset);
        // a b c d -> a*64+b, c*64+d -> (a*64+b)*4096 + c*64+d: 24 bits per four-byte lane.
        const __m256i pairs = _mm256_maddubs_epi16(values, _mm256_set1_epi32(0x01400140));
        const __m256i groups = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00011000));
        // The three bytes of each lane, highest first, packed to the front of each half...
        const __m256i packed = _mm256_shuffle_epi8(
            groups, _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1,  //
                                     2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1));
        // ...and the two halves' twelve bytes joined.
        const __m256i joined = _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 3));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), joined);
    }
    return done;
}

}  // namespace svk::base64_forms
