// Rijndael with 32-byte blocks on VAES with 256-bit registers and AVX2. Two blocks travel
// together with their halves regrouped: one register holds the low halves of both, the other the
// high halves. The byte move between halves then stays inside each 128-bit lane (a blend and a
// shuffle, no lane crossing), and one VAES round serves both blocks.
// Built with -mavx2 -maes -mvaes only; nothing here may run before the CPU check. No inline
// functions of shared headers are used here, so no copy built with these flags can replace a
// generic one.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "cipher/rijndael_hw.h"
#include "cipher/secure_wipe.h"

namespace svk::rijndael_hw {
namespace {

constexpr int kRounds = kRijndaelRounds;
constexpr int kKeyHalves = 2 * (kRounds + 1);
constexpr std::size_t kPairs = 4;  // block pairs in flight
constexpr std::size_t kGroup = 2 * kPairs;

inline __m128i load128(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
inline __m256i load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
inline void store(void* p, __m256i v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }
inline __m256i both(__m128i v) { return _mm256_broadcastsi128_si256(v); }

// Each round key half in both lanes, in the order the rounds use them; the vector is folded into
// the first key of encryption and the last key of decryption.
void encryptionKeys(const RijndaelKey& key, const RijndaelIv& iv, __m256i* rk) {
    rk[0] = both(_mm_xor_si128(load128(key.roundKeys[0]), load128(iv.bytes)));
    rk[1] = both(_mm_xor_si128(load128(key.roundKeys[0] + 16), load128(iv.bytes + 16)));
    for (int r = 1; r <= kRounds; ++r) {
        rk[2 * r] = both(load128(key.roundKeys[r]));
        rk[2 * r + 1] = both(load128(key.roundKeys[r] + 16));
    }
}

// The equivalent inverse cipher: middle keys pass through InvMixColumns, half by half.
void decryptionKeys(const RijndaelKey& key, const RijndaelIv& iv, __m256i* rk) {
    rk[0] = both(load128(key.roundKeys[kRounds]));
    rk[1] = both(load128(key.roundKeys[kRounds] + 16));
    for (int i = 1; i < kRounds; ++i) {
        rk[2 * i] = both(_mm_aesimc_si128(load128(key.roundKeys[kRounds - i])));
        rk[2 * i + 1] = both(_mm_aesimc_si128(load128(key.roundKeys[kRounds - i] + 16)));
    }
    rk[2 * kRounds] = both(_mm_xor_si128(load128(key.roundKeys[0]), load128(iv.bytes)));
    rk[2 * kRounds + 1] = both(_mm_xor_si128(load128(key.roundKeys[0] + 16), load128(iv.bytes + 16)));
}

// Up to kGroup blocks at p; with Full false only the first n exist (the rest is neither read
// nor written).
template <bool Encrypt, bool Full>
inline void transformGroup(const __m256i* rk, std::uint8_t* p, std::size_t n) {
    const __m256i swap = both(load128(Encrypt ? kEncryptSwapMask : kDecryptSwapMask));
    const __m256i shuffle = both(load128(Encrypt ? kEncryptShuffle : kDecryptShuffle));
    __m256i lo[kPairs];
    __m256i hi[kPairs];
#pragma GCC unroll 8
    for (std::size_t i = 0; i < kPairs; ++i) {
        const __m256i a = (Full || 2 * i < n) ? load(p + 64 * i) : _mm256_setzero_si256();
        const __m256i b = (Full || 2 * i + 1 < n) ? load(p + 64 * i + 32) : _mm256_setzero_si256();
        lo[i] = _mm256_xor_si256(_mm256_permute2x128_si256(a, b, 0x20), rk[0]);
        hi[i] = _mm256_xor_si256(_mm256_permute2x128_si256(a, b, 0x31), rk[1]);
    }
    for (int r = 1; r < kRounds; ++r) {
        const __m256i kLo = rk[2 * r];
        const __m256i kHi = rk[2 * r + 1];
#pragma GCC unroll 8
        for (std::size_t i = 0; i < kPairs; ++i) {
            const __m256i l = _mm256_shuffle_epi8(_mm256_blendv_epi8(lo[i], hi[i], swap), shuffle);
            const __m256i h = _mm256_shuffle_epi8(_mm256_blendv_epi8(hi[i], lo[i], swap), shuffle);
            lo[i] = Encrypt ? _mm256_aesenc_epi128(l, kLo) : _mm256_aesdec_epi128(l, kLo);
            hi[i] = Encrypt ? _mm256_aesenc_epi128(h, kHi) : _mm256_aesdec_epi128(h, kHi);
        }
    }
    const __m256i kLo = rk[2 * kRounds];
    const __m256i kHi = rk[2 * kRounds + 1];
#pragma GCC unroll 8
    for (std::size_t i = 0; i < kPairs; ++i) {
        __m256i l = _mm256_shuffle_epi8(_mm256_blendv_epi8(lo[i], hi[i], swap), shuffle);
        __m256i h = _mm256_shuffle_epi8(_mm256_blendv_epi8(hi[i], lo[i], swap), shuffle);
        l = Encrypt ? _mm256_aesenclast_epi128(l, kLo) : _mm256_aesdeclast_epi128(l, kLo);
        h = Encrypt ? _mm256_aesenclast_epi128(h, kHi) : _mm256_aesdeclast_epi128(h, kHi);
        if (Full || 2 * i < n) {
            store(p + 64 * i, _mm256_permute2x128_si256(l, h, 0x20));
        }
        if (Full || 2 * i + 1 < n) {
            store(p + 64 * i + 32, _mm256_permute2x128_si256(l, h, 0x31));
        }
    }
}

template <bool Encrypt>
void transform(const RijndaelKey& key, const RijndaelIv& iv, std::uint8_t* blocks, std::size_t count) {
    alignas(32) __m256i rk[kKeyHalves];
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

constexpr RijndaelBackend kBackend{"vaes-avx2", &encrypt, &decrypt};

}  // namespace

const RijndaelBackend& vaesAvx2Rijndael() { return kBackend; }

}  // namespace svk::rijndael_hw
