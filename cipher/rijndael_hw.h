#pragma once
// Hardware forms of the batched Rijndael transform (AES instructions, see rijndael_hw_*.cpp).
// Each form lives in its own source file built with its own instruction-set flags: call one only
// after detectRijndaelCpu() says this CPU and its operating system run it.
#include <cstdint>

#include "cipher/rijndael.h"

namespace svk::rijndael_hw {

struct CpuSupport {
    bool aesni = false;       // AES + SSSE3 + SSE4.1
    bool vaesAvx2 = false;    // the above + VAES + AVX2, with the OS saving ymm state
    bool vaesAvx512 = false;  // the above + AVX-512 F/BW/VL/VBMI, with the OS saving zmm state
};
CpuSupport detectRijndaelCpu();

const RijndaelBackend& aesniRijndael();
const RijndaelBackend& vaesAvx2Rijndael();
const RijndaelBackend& vaesAvx512Rijndael();

// An AES round shifts row r by r columns inside each 16-byte half; a 32-byte Rijndael round shifts
// rows by 0, 1, 3 and 4 columns across the whole block. Moving bytes before each AES round makes
// the two agree. Within a half, byte 4 * column + row.
//
// Encryption: the marked bytes are swapped between the two halves, then each half is shuffled.
alignas(16) inline constexpr std::uint8_t kEncryptSwapMask[16] = {
    0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0xFF};
inline constexpr std::uint16_t kEncryptSwapBits = 0x8CCE;  // the same, one bit per byte
alignas(16) inline constexpr std::uint8_t kEncryptShuffle[16] = {
    0x00, 0x01, 0x06, 0x07, 0x04, 0x05, 0x0A, 0x0B, 0x08, 0x09, 0x0E, 0x0F, 0x0C, 0x0D, 0x02, 0x03};
// The same move as one gather over the 32 bytes: out[d] = in[gather[d]].
alignas(32) inline constexpr std::uint8_t kEncryptGather[32] = {
    0, 17, 22, 23, 4,  5,  26, 27, 8,  9,  14, 31, 12, 13, 18, 19,
    16, 1, 6,  7,  20, 21, 10, 11, 24, 25, 30, 15, 28, 29, 2,  3};

// Decryption shifts the other way, which is not the inverse of the move above.
alignas(16) inline constexpr std::uint8_t kDecryptSwapMask[16] = {
    0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF};
inline constexpr std::uint16_t kDecryptSwapBits = 0xECC8;
alignas(16) inline constexpr std::uint8_t kDecryptShuffle[16] = {
    0x00, 0x01, 0x0E, 0x0F, 0x04, 0x05, 0x02, 0x03, 0x08, 0x09, 0x06, 0x07, 0x0C, 0x0D, 0x0A, 0x0B};
alignas(32) inline constexpr std::uint8_t kDecryptGather[32] = {
    0,  1,  30, 31, 4,  5,  2,  19, 8,  9,  22, 23, 12, 29, 26, 27,
    16, 17, 14, 15, 20, 21, 18, 3,  24, 25, 6,  7,  28, 13, 10, 11};

}  // namespace svk::rijndael_hw
