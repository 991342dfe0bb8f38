// Rijndael throughput of every form this CPU runs (1 MiB in memory, one core), each also as a
// ratio to the portable form measured in the same run; then the whole text encryption and
// decryption of a 512 KiB text with 10 passes.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "cipher/ccipher.h"
#include "cipher/encrypted_text.h"
#include "cipher/rijndael.h"

namespace {

// 1 << 20 = 1,048,576 bytes, processed in whole blocks of kRijndaelBlockBytes.
constexpr std::size_t kBufferBytes = 1 << 20;
// One key text, given to makeKey for both directions.
constexpr char kKeyText[] = "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F";

// Bytes per CPU second of the portable form, per direction, once it has run. CPU time, as the
// library's own figure, so that other load on the machine does not skew the ratio.
double portableRate[2] = {0, 0};

// The calling thread's CPU clock, from clock_gettime, in seconds: tv_sec plus tv_nsec scaled by
// 1e-9.
double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The timing wraps the whole loop, separately from the library's own timer, so that a rate can be
// kept for the portable form and compared with the other forms.
void BM_Rijndael(benchmark::State& state, const svk::RijndaelBackend* backend, bool decrypt) {
    svk::RijndaelKey key;
    if (svk::makeKey(&key, decrypt ? svk::kDirectionDecrypt : svk::kDirectionEncrypt, kKeyText) != svk::kRijndaelOk) {
        state.SkipWithError("makeKey failed");
        return;
    }
    svk::RijndaelIv iv;
    for (int i = 0; i < svk::kRijndaelBlockBytes; ++i) iv.bytes[i] = static_cast<std::uint8_t>(0x20 + i);
    std::vector<std::uint8_t> buffer(kBufferBytes);
    std::mt19937 random(7);
    for (auto& b : buffer) b = static_cast<std::uint8_t>(random());
    const auto transform = decrypt ? backend->decrypt : backend->encrypt;
    // Only whole blocks are passed; any trailing bytes shorter than a block are left out.
    const std::size_t blocks = buffer.size() / svk::kRijndaelBlockBytes;

    const double start = threadCpuSeconds();
    for (auto _ : state) {
        // The transform works in place, so each pass reads the previous pass's output; the content
        // does not affect the timing.
        transform(key, iv, buffer.data(), blocks);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    const double seconds = threadCpuSeconds() - start;
    const double bytes = double(state.iterations()) * double(kBufferBytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    // The portable form is recognised by the address of its backend. Its rate is stored per
    // direction, at index 0 for encrypt and 1 for decrypt.
    if (backend == &svk::portableRijndael()) {
        portableRate[decrypt] = bytes / seconds;
    } else if (portableRate[decrypt] > 0) {
        state.counters["x_portable"] = bytes / seconds / portableRate[decrypt];
    }
}

// Registered during static initialisation: one encrypt and one decrypt benchmark per available
// backend, named after the backend.
const bool kRegistered = [] {
    for (const svk::RijndaelBackend* backend : svk::availableRijndaelBackends()) {
        benchmark::RegisterBenchmark((std::string("Rijndael/encrypt/") + backend->name).c_str(), BM_Rijndael,
                                     backend, false);
        benchmark::RegisterBenchmark((std::string("Rijndael/decrypt/") + backend->name).c_str(), BM_Rijndael,
                                     backend, true);
    }
    return true;
}();

constexpr std::size_t kTextBytes = 512 * 1024;
constexpr int kPasses = 10;
constexpr char kPassword[] = "correct horse battery staple";

// Words chosen from eight with a fixed seed, with CR LF as about one separator in twelve. The text
// is then cut to exactly 524,288 bytes, possibly in the middle of a word.
std::string sampleText() {
    static const char kWords[][8] = {"vault", "silver", "keeper", "studio", "text", "line", "word", "cipher"};
    std::mt19937 random(11);
    std::string text;
    text.reserve(kTextBytes);
    while (text.size() < kTextBytes) {
        text += kWords[random() % 8];
        text += random() % 12 == 0 ? "\r\n" : " ";
    }
    text.resize(kTextBytes);
    return text;
}

// Each iteration runs the whole ten-pass encryption of the same text, reusing one cipher object.
void BM_EncryptText512KiB10Passes(benchmark::State& state) {
    const std::string plain = sampleText();
    svk::CCipher cipher;
    for (auto _ : state) {
        std::string encrypted = svk::EncryptTextMessage(cipher, plain, kPassword, kPasses);
        benchmark::DoNotOptimize(encrypted.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTextBytes));
}
BENCHMARK(BM_EncryptText512KiB10Passes)->Unit(benchmark::kMillisecond);

// Encrypted once, outside the loop. Each iteration times normalising, parsing and opening the
// header, decrypting the body, and comparing the result with the original, in the order the text
// path needs.
void BM_DecryptText512KiB10Passes(benchmark::State& state) {
    const std::string plain = sampleText();
    svk::CCipher cipher;
    const std::string encrypted = svk::EncryptTextMessage(cipher, plain, kPassword, kPasses);
    for (auto _ : state) {
        const std::string normalised = svk::NormaliseEncryptedText(encrypted);
        const auto header = svk::ParseEncryptedHeader(normalised);
        if (!header || !svk::OpenEncryptedHeader(cipher, *header, kPassword)) {
            state.SkipWithError("header not accepted");
            return;
        }
        const auto decrypted = svk::DecryptTextBody(cipher, *header, normalised);
        if (decrypted.status != svk::DecryptStatus::Ok || decrypted.plain != plain) {
            state.SkipWithError("text not given back");
            return;
        }
    }
    // The byte count is the plain text's length, not that of the longer encrypted text.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTextBytes));
}
BENCHMARK(BM_DecryptText512KiB10Passes)->Unit(benchmark::kMillisecond);

}  // namespace
