#!/usr/bin/env bash
# Every test, headless: the unit tests, the same suites under ASan+UBSan, then each fuzz target
# for a short bounded time.  Usage: run-tests.sh BUILD_ROOT
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-build}"
jobs="$(nproc)"
fuzz_seconds="${FUZZ_SECONDS:-10}"
export QT_QPA_PLATFORM=offscreen

echo "== unit tests"
cmake -S "$root" -B "$build/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build/release" -j "$jobs"
ctest --test-dir "$build/release" --output-on-failure -j "$jobs"

echo "== unit tests under AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S "$root" -B "$build/asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSVK_SANITIZE=ON -DSVK_BENCH=OFF >/dev/null
cmake --build "$build/asan" -j "$jobs"
export UBSAN_OPTIONS=print_stacktrace=1
# Suites without Qt (label "plain"), and the command-line companion they start, with LeakSanitizer:
# a leak fails them. Only leaks inside system libraries are suppressed, each by name in the file.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0" \
  ctest --test-dir "$build/asan" --output-on-failure -j "$jobs" -L plain
# Suites that load Qt (label "qt"): Qt keeps caches until the process ends, so no leak check.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
  ctest --test-dir "$build/asan" --output-on-failure -j "$jobs" -L qt

echo "== fuzz targets, ${fuzz_seconds}s each"
CXX=clang++ cmake -S "$root" -B "$build/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSVK_FUZZ=ON >/dev/null
cmake --build "$build/fuzz" -j "$jobs"
for target in "$build"/fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name="$(basename "$target")"
  corpus="$build/fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds="$root/fuzz/seeds/${name#fuzz_}"
  inputs=("$corpus")
  [ -d "$seeds" ] && inputs+=("$seeds")
  log="$build/fuzz/$name.log"
  if "$target" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -malloc_limit_mb=512 -timeout=20 \
       -print_final_stats=1 "${inputs[@]}" >"$log" 2>&1; then
    echo "-- $name: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs, no failure"
  else
    tail -n 60 "$log"
    echo "fuzz target $name failed (log: $log)"
    exit 1
  fi
done
echo "All tests passed."
