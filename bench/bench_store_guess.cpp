// What one guess of the store password costs an attacker with a copy of the user's files, in both
// encrypted variants of the stored passwords: against the compatible verifier of settings.dat (two
// SHA-256 digests, the seeded mix and one more digest) and against forms.svk (one Argon2id
// derivation with the writer parameters, then the key check of the configuration). The second
// benchmark also times the first in the same run and prints the ratio as its counter "ratio".
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "cipher/modern_header.h"
#include "cipher/sha256.h"
#include "store/modern_forms.h"
#include "store/store_keys.h"

namespace {

struct CompatibleStore {
    std::string salt1 = "k3J9aQ0xPz7LmN2b";
    std::uint32_t seed1 = 12345;
    std::string verifier = svk::deriveStoreText(svk::Sha256Hex("the right password"), salt1, seed1);
};

bool compatibleGuess(const CompatibleStore& store, const std::string& guess) {
    return svk::deriveStoreText(svk::Sha256Hex(guess), store.salt1, store.seed1) == store.verifier;
}

void BM_CompatibleStoreGuess(benchmark::State& state) {
    const CompatibleStore store;
    const std::string guess = "a wrong guess";
    for (auto _ : state) benchmark::DoNotOptimize(compatibleGuess(store, guess));
}

// Seconds per compatible guess, timed over enough guesses to be steady.
double compatibleGuessSeconds() {
    const CompatibleStore store;
    const std::string guess = "a wrong guess";
    constexpr int kGuesses = 20000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kGuesses; ++i) benchmark::DoNotOptimize(compatibleGuess(store, guess));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kGuesses;
}

void BM_ModernStoreGuess(benchmark::State& state) {
    std::unique_ptr<svk::ModernStoreKey> key;
    if (svk::newModernStoreKey("the right password", svk::kModernWriterParameters, key) != svk::ModernStatus::Ok) {
        state.SkipWithError("no key");
        return;
    }
    const std::vector<svk::StoredPassword> entries{{"mail", "secret", "secret", "https://mail.example", "1", "1"}};
    const std::string file = svk::sealModernForms(entries, *key, 1).bytes;
    const svk::ModernStoreRecord record = svk::recordOfModernStoreKey(*key);
    const double compatible = compatibleGuessSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (svk::openModernForms(file, "a wrong guess", record).status != svk::ModernStatus::WrongPassword)
            state.SkipWithError("a wrong guess opened");
    }
    const double modern = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                          static_cast<double>(state.iterations());
    state.counters["compatible_us"] = compatible * 1e6;
    state.counters["modern_ms"] = modern * 1e3;
    state.counters["ratio"] = modern / compatible;
}

}  // namespace

BENCHMARK(BM_CompatibleStoreGuess)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModernStoreGuess)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
