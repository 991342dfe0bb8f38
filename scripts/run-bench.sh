#!/usr/bin/env bash
# Every benchmark: each benchmark program built under BUILD_DIR/bench, then each bench/*.sh script
# with BUILD_DIR as its argument. Keeps going after a failure and reports it in the exit code.
# Usage: run-bench.sh BUILD_DIR
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:?usage: run-bench.sh BUILD_DIR}"
status=0
shopt -s nullglob

for program in "$build"/bench/*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  echo "== $(basename "$program")"
  "$program" || { echo "benchmark $(basename "$program") failed"; status=1; }
done

for script in "$root"/bench/*.sh; do
  echo "== $(basename "$script")"
  bash "$script" "$build" || { echo "benchmark script $(basename "$script") failed"; status=1; }
done

exit "$status"
