#!/usr/bin/env bash
# Every test, headless: the unit tests, the same suites under ASan+UBSan, then each fuzz target
# for a short bounded time.  Usage: run-tests.sh BUILD_ROOT
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-build}"
jobs="$(nproc)"
fuzz_seconds="${FUZZ_SECONDS:-20}"
export QT_QPA_PLATFORM=offscreen

echo "== unit tests"
cmake -S "$root" -B "$build/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build/release" -j "$jobs"
ctest --test-dir "$build/release" --output-on-failure -j "$jobs"

echo "== unit tests under AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S "$root" -B "$build/asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSVK_SANITIZE=ON -DSVK_BENCH=OFF >/dev/null
cmake --build "$build/asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$build/asan" --output-on-failure -j "$jobs"

echo "== fuzz targets, ${fuzz_seconds}s each"
CXX=clang++ cmake -S "$root" -B "$build/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSVK_FUZZ=ON >/dev/null
cmake --build "$build/fuzz" -j "$jobs"
for target in "$build"/fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name="$(basename "$target")"
  corpus="$build/fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds="$root/fuzz/seeds/${name#fuzz_}"
  echo "-- $name"
  if [ -d "$seeds" ]; then
    "$target" -max_total_time="$fuzz_seconds" -rss_limit_mb=1024 -malloc_limit_mb=256 -print_final_stats=0 "$corpus" "$seeds" 2>&1 | tail -n 3
  else
    "$target" -max_total_time="$fuzz_seconds" -rss_limit_mb=1024 -malloc_limit_mb=256 -print_final_stats=0 "$corpus" 2>&1 | tail -n 3
  fi
  [ "${PIPESTATUS[0]}" -eq 0 ] || { echo "fuzz target $name failed"; exit 1; }
done
echo "All tests passed."
