// Base64 throughput in memory of each form this CPU runs (8 MiB of bytes, about the Base64 body of
// a 512 KiB text after ten passes), and normalising such a text: the steps of the text path
// between the cipher's blocks.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

#include "cipher/base64.h"
#include "cipher/base64_forms.h"
#include "cipher/encrypted_text.h"

namespace {

constexpr std::size_t kBytes = 8 << 20;

std::string randomBytes() {
    std::mt19937 random(5);
    std::string bytes(kBytes, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    return bytes;
}

void BM_Encode(benchmark::State& state, svk::base64_forms::Form form) {
    const std::string bytes = randomBytes();
    std::string text(svk::Base64EncodedSize(bytes.size()), '\0');
    for (auto _ : state) {
        svk::base64_forms::encodeInto(bytes.data(), bytes.size(), text.data(), form);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_Decode(benchmark::State& state, svk::base64_forms::Form form) {
    const std::string bytes = randomBytes();
    const std::string text = svk::Base64Encode(bytes.data(), bytes.size());
    std::string out(svk::Base64DecodedRoom(text.size()), '\0');
    for (auto _ : state) {
        const std::size_t n = svk::base64_forms::decodeInto(text, out.data(), form);
        if (n != bytes.size()) {
            state.SkipWithError("wrong length");
            return;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// A text wrapped at 76 characters with CR LF, as mail leaves it.
void BM_NormaliseWrapped(benchmark::State& state) {
    const std::string bytes = randomBytes();
    const std::string body = svk::Base64Encode(bytes.data(), bytes.size());
    std::string wrapped;
    for (std::size_t at = 0; at < body.size(); at += 76) wrapped.append(body, at, 76).append("\r\n");
    for (auto _ : state) {
        std::string text = wrapped;
        svk::NormaliseEncryptedTextInPlace(text);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wrapped.size()));
}
BENCHMARK(BM_NormaliseWrapped)->Unit(benchmark::kMillisecond);

const bool kRegistered = [] {
    using svk::base64_forms::Form;
    for (Form form : svk::base64_forms::availableForms()) {
        const std::string name = form == Form::Portable ? "portable" : form == Form::Avx2 ? "avx2" : "avx512vbmi";
        benchmark::RegisterBenchmark(("Base64/encode/" + name).c_str(), BM_Encode, form)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Base64/decode/" + name).c_str(), BM_Decode, form)->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
