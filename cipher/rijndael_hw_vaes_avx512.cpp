// Rijndael with 32-byte blocks on VAES with 512-bit registers: two whole blocks per register,
// the byte move of rijndael_hw.h done by one VPERMB per round, sixteen registers in flight (the
// round chain is long; fewer left the AES units idle here). Leftover blocks go through the same
// code, as few registers as they need, with masked loads and stores.
// Built with AVX-512 F/BW/VL/VBMI + VAES flags only; nothing here may run before the CPU check.
// No inline functions of shared headers are used here, so no copy built with these flags can
// replace a generic one.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "cipher/rijndael_hw.h"
#include "cipher/secure_wipe.h"

namespace svk::rijndael_hw {
namespace {

constexpr int kRounds = kRijndaelRounds;
constexpr std::size_t kRegisters = 16;
constexpr std::size_t kGroup = 2 * kRegisters;  // blocks in flight

inline __m128i load128(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
inline __m256i load256(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
inline __m512i bothBlocks(__m256i v) { return _mm512_broadcast_i64x4(v); }
inline __m512i bothBlocks(__m128i lo, __m128i hi) { return bothBlocks(_mm256_set_m128i(hi, lo)); }

// The 32-byte gather for the first block of a register, the same plus 32 for the second.
inline __m512i gatherIndex(const std::uint8_t* gather) {
    const __m256i first = load256(gather);
    return _mm512_inserti64x4(_mm512_castsi256_si512(first), _mm256_add_epi8(first, _mm256_set1_epi8(32)), 1);
}

// Round keys in the order the rounds use them, each in both blocks of a register; the vector is
// folded into the first key of encryption and the last key of decryption.
void encryptionKeys(const RijndaelKey& key, const RijndaelIv& iv, __m512i* rk) {
    rk[0] = bothBlocks(_mm256_xor_si256(load256(key.roundKeys[0]), load256(iv.bytes)));
    for (int r = 1; r <= kRounds; ++r) {
        rk[r] = bothBlocks(load256(key.roundKeys[r]));
    }
}

// The equivalent inverse cipher: middle keys pass through InvMixColumns, half by half.
void decryptionKeys(const RijndaelKey& key, const RijndaelIv& iv, __m512i* rk) {
    rk[0] = bothBlocks(load256(key.roundKeys[kRounds]));
    for (int i = 1; i < kRounds; ++i) {
        const std::uint8_t* k = key.roundKeys[kRounds - i];
        rk[i] = bothBlocks(_mm_aesimc_si128(load128(k)), _mm_aesimc_si128(load128(k + 16)));
    }
    rk[kRounds] = bothBlocks(_mm256_xor_si256(load256(key.roundKeys[0]), load256(iv.bytes)));
}

// Quadword mask of register i when only n blocks exist.
inline __mmask8 presentMask(std::size_t i, std::size_t n) {
    return 2 * i + 1 < n ? __mmask8(0xFF) : 2 * i < n ? __mmask8(0x0F) : __mmask8(0);
}

// Up to 2 * Registers blocks at p; with Full false only the first n exist (the rest is neither
// read nor written).
template <bool Encrypt, std::size_t Registers, bool Full>
inline void transformGroup(const __m512i* rk, __m512i gather, std::uint8_t* p, std::size_t n) {
    __m512i s[Registers];
#pragma GCC unroll 16
    for (std::size_t i = 0; i < Registers; ++i) {
        __m512i v;
        if (Full) {
            v = _mm512_loadu_si512(p + 64 * i);
        } else {
            const __mmask8 present = presentMask(i, n);
            v = present ? _mm512_maskz_loadu_epi64(present, p + 64 * i) : _mm512_setzero_si512();
        }
        s[i] = _mm512_xor_si512(v, rk[0]);
    }
    for (int r = 1; r < kRounds; ++r) {
        const __m512i k = rk[r];
#pragma GCC unroll 16
        for (std::size_t i = 0; i < Registers; ++i) {
            const __m512i moved = _mm512_permutexvar_epi8(gather, s[i]);
            s[i] = Encrypt ? _mm512_aesenc_epi128(moved, k) : _mm512_aesdec_epi128(moved, k);
        }
    }
    const __m512i k = rk[kRounds];
#pragma GCC unroll 16
    for (std::size_t i = 0; i < Registers; ++i) {
        const __m512i moved = _mm512_permutexvar_epi8(gather, s[i]);
        const __m512i out = Encrypt ? _mm512_aesenclast_epi128(moved, k) : _mm512_aesdeclast_epi128(moved, k);
        if (Full) {
            _mm512_storeu_si512(p + 64 * i, out);
        } else if (const __mmask8 present = presentMask(i, n)) {
            _mm512_mask_storeu_epi64(p + 64 * i, present, out);
        }
    }
}

template <bool Encrypt>
void transform(const RijndaelKey& key, const RijndaelIv& iv, std::uint8_t* blocks, std::size_t count) {
    alignas(64) __m512i rk[kRounds + 1];
    if (Encrypt) {
        encryptionKeys(key, iv, rk);
    } else {
        decryptionKeys(key, iv, rk);
    }
    const __m512i gather = gatherIndex(Encrypt ? kEncryptGather : kDecryptGather);
    for (; count >= kGroup; count -= kGroup, blocks += kGroup * kRijndaelBlockBytes) {
        transformGroup<Encrypt, kRegisters, true>(rk, gather, blocks, kGroup);
    }
    if (count > 16) {
        transformGroup<Encrypt, 16, false>(rk, gather, blocks, count);
    } else if (count > 8) {
        transformGroup<Encrypt, 8, false>(rk, gather, blocks, count);
    } else if (count > 4) {
        transformGroup<Encrypt, 4, false>(rk, gather, blocks, count);
    } else if (count > 2) {
        transformGroup<Encrypt, 2, false>(rk, gather, blocks, count);
    } else if (count > 0) {
        transformGroup<Encrypt, 1, false>(rk, gather, blocks, count);
    }
    secureWipe(rk, sizeof rk);
}

void encrypt(const RijndaelKey& key, const RijndaelIv& iv, std::uint8_t* blocks, std::size_t count) {
    transform<true>(key, iv, blocks, count);
}

void decrypt(const RijndaelKey& key, const RijndaelIv& iv, std::uint8_t* blocks, std::size_t count) {
    transform<false>(key, iv, blocks, count);
}

constexpr RijndaelBackend kBackend{"vaes-avx512", &encrypt, &decrypt};

}  // namespace

const RijndaelBackend& vaesAvx512Rijndael() { return kBackend; }

}  // namespace svk::rijndael_hw
