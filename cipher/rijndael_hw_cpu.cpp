// Which hardware forms of Rijndael this CPU runs. Built without special flags. The wide forms
// also need the operating system to save the wider registers on a task switch (XCR0).
#include <cpuid.h>

#include <cstdint>

#include "cipher/rijndael_hw.h"

namespace svk::rijndael_hw {
namespace {

bool bit(unsigned reg, int n) { return (reg >> n) & 1u; }

std::uint64_t enabledRegisterState() {
    unsigned lo = 0;
    unsigned hi = 0;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    return (std::uint64_t(hi) << 32) | lo;
}

}  // namespace

CpuSupport detectRijndaelCpu() {
    CpuSupport support;
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d)) {
        return support;
    }
    const bool ssse3 = bit(c, 9);
    const bool sse41 = bit(c, 19);
    const bool osxsave = bit(c, 27);
    const bool avx = bit(c, 28);
    const bool aes = bit(c, 25);
    support.aesni = aes && ssse3 && sse41;
    if (!support.aesni || !osxsave || !avx || __get_cpuid_max(0, nullptr) < 7) {
        return support;
    }
    const std::uint64_t xcr0 = enabledRegisterState();
    const bool ymmState = (xcr0 & 0x6) == 0x6;     // SSE and AVX state
    const bool zmmState = (xcr0 & 0xE6) == 0xE6;   // plus opmask and both upper zmm parts
    __cpuid_count(7, 0, a, b, c, d);
    const bool avx2 = bit(b, 5);
    const bool avx512f = bit(b, 16);
    const bool avx512bw = bit(b, 30);
    const bool avx512vl = bit(b, 31);
    const bool avx512vbmi = bit(c, 1);
    const bool vaes = bit(c, 9);
    support.vaesAvx2 = ymmState && avx2 && vaes;
    support.vaesAvx512 = support.vaesAvx2 && zmmState && avx512f && avx512bw && avx512vl && avx512vbmi;
    return support;
}

}  // namespace svk::rijndael_hw
