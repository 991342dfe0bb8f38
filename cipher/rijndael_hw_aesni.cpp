// Rijndael with 32-byte blocks on the 128-bit AES instructions: each block is two 16-byte halves,
// one AES round per half and round, after the byte move of rijndael_hw.h.
// Built with -maes -msse4.1 only; nothing here may run before the CPU check. No inline functions
// of shared headers are used here, so no copy built with these flags can replace a generic one.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "cipher/rijndael_hw.h"
#include "cipher/secure_wipe.h"

namespace svk::rijndael_hw {
namespace {

constexpr int kRounds = kRijndaelRounds;
constexpr int kKeyHalves = 2 * (kRounds + 1);
constexpr std::size_t kGroup = 6;  // blocks in flight, enough to hide the AES unit's latency

inline __m128i load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
inline void store(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }

// Round key halves in the order the rounds use them; the vector is folded into the first key of
// encryption (B XOR iv XOR K0) and the last key of decryption.
void encryptionKeys(const RijndaelKey& key, const RijndaelIv& iv, __m128i* rk) {
    rk[0] = _mm_xor_si128(load(key.roundKeys[0]), load(iv.bytes));
    rk[1] = _mm_xor_si128(load(key.roundKeys[0] + 16), load(iv.bytes + 16));
    for (int r = 1; r <= kRounds; ++r) {
        rk[2 * r] = load(key.roundKeys[r]);
        rk[2 * r + 1] = load(key.roundKeys[r] + 16);
    }
}

// The equivalent inverse cipher: middle keys pass through InvMixColumns, which works column by
// column and so half by half.
void decryptionKeys(const RijndaelKey& key, const RijndaelIv& iv, __m128i* rk) {
    rk[0] = load(key.roundKeys[kRounds]);
    rk[1] = load(key.roundKeys[kRounds] + 16);
    for (int i = 1; i < kRounds; ++i) {
        rk[2 * i] = _mm_aesimc_si128(load(key.roundKeys[kRounds - i]));
        rk[2 * i + 1] = _mm_aesimc_si128(load(key.roundKeys[kRounds - i] + 16));
    }
    rk[2 * kRounds] = _mm_xor_si128(load(key.roundKeys[0]), load(iv.bytes));
    rk[2 * kRounds + 1] = _mm_xor_si128(load(key.roundKeys[0] + 16), load(iv.bytes + 16));
}

// Up to kGroup blocks at p; with Full false only the first n exist (the rest is neither read
// nor written).
template <bool Encrypt, bool Full>
inline void transformGroup(const __m128i* rk, std::uint8_t* p, std::size_t n) {
    const __m128i swap = load(Encrypt ? kEncryptSwapMask : kDecryptSwapMask);
    const __m128i shuffle = load(Encrypt ? kEncryptShuffle : kDecryptShuffle);
    __m128i lo[kGroup];
    __m128i hi[kGroup];
#pragma GCC unroll 8
    for (std::size_t b = 0; b < kGroup; ++b) {
        const bool present = Full || b < n;
        lo[b] = _mm_xor_si128(present ? load(p + 32 * b) : _mm_setzero_si128(), rk[0]);
        hi[b] = _mm_xor_si128(present ? load(p + 32 * b + 16) : _mm_setzero_si128(), rk[1]);
    }
    for (int r = 1; r < kRounds; ++r) {
        const __m128i kLo = rk[2 * r];
        const __m128i kHi = rk[2 * r + 1];
#pragma GCC unroll 8
        for (std::size_t b = 0; b < kGroup; ++b) {
            const __m128i l = _mm_shuffle_epi8(_mm_blendv_epi8(lo[b], hi[b], swap), shuffle);
            const __m128i h = _mm_shuffle_epi8(_mm_blendv_epi8(hi[b], lo[b], swap), shuffle);
            lo[b] = Encrypt ? _mm_aesenc_si128(l, kLo) : _mm_aesdec_si128(l, kLo);
            hi[b] = Encrypt ? _mm_aesenc_si128(h, kHi) : _mm_aesdec_si128(h, kHi);
        }
    }
    const __m128i kLo = rk[2 * kRounds];
    const __m128i kHi = rk[2 * kRounds + 1];
#pragma GCC unroll 8
    for (std::size_t b = 0; b < kGroup; ++b) {
        const __m128i l = _mm_shuffle_epi8(_mm_blendv_epi8(lo[b], hi[b], swap), shuffle);
        const __m128i h = _mm_shuffle_epi8(_mm_blendv_epi8(hi[b], lo[b], swap), shuffle);
        if (Full || b < n) {
            store(p + 32 * b, Encrypt ? _mm_aesenclast_si128(l, kLo) : _mm_aesdeclast_si128(l, kLo));
            store(p + 32 * b + 16, Encrypt ? _mm_aesenclast_si128(h, kHi) : _mm_aesdeclast_si128(h, kHi));
        }
    }
}

template <bool Encrypt>
void transform(const RijndaelKey& key, const RijndaelIv& iv, std::uint8_t* blocks, std::size_t count) {
    alignas(16) __m128i rk[kKeyHalves];
    if (Encrypt) {
        encryptionKeys(key, iv, rk);
    } else {
        decryptionKeys(key, iv, rk);
    }
    for (; count >= kGroup; count -= kGroup, blocks += kGroup * kRijndaelBlockBytes) {
        transformGroup<Encrypt, true>(rk, blocks, kGroup);
    }
    if (count > 0) {
        transformGroup<Encrypt, false>(rk, blocks, count);
    }
    secureWipe(rk, sizeof rk);
}

void encrypt(const RijndaelKey& key, const RijndaelIv& iv, std::uint8_t* blocks, std::size_t count) {
    transform<true>(key, iv, blocks, count);
}

void decrypt(const RijndaelKey& key, const RijndaelIv& iv, std::uint8_t* blocks, std::size_t count) {
    transform<false>(key, iv, blocks, count);
}

constexpr RijndaelBackend kBackend{"aesni", &encrypt, &decrypt};

}  // namespace

const RijndaelBackend& aesniRijndael() { return kBackend; }

}  // namespace svk::rijndael_hw
