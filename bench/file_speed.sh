#!/usr/bin/env bash
# Whole-program speed of encrypt-file and decrypt-file against cp, openssl (AES-256-CTR) and ccrypt
# on one file in memory (tmpfs), one pass. The commands run in turn, round after round, so a drift
# of the machine's speed touches all of them alike; the medians and their ratios are printed, with
# the peak memory of our two commands. In the modern format the comparison is with cp alone, the
# key derivation included in every run.
#
# Usage: bench/file_speed.sh [CLI|BUILD_DIR] [SIZE_MIB] [ROUNDS] [FORMAT]
#   CLI       the command-line companion, or the build folder that holds it
#             (default: build/release/cli/silvervaultkeeperstudio-cli)
#   SIZE_MIB  size of the test file (default 256)
#   ROUNDS    timed rounds (default 5; one more untimed round warms up)
#   FORMAT    compatible (default, one pass) or modern
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
cli="${1:-$root/build/release/cli/silvervaultkeeperstudio-cli}"
[ -d "$cli" ] && cli="$cli/cli/silvervaultkeeperstudio-cli"
cli="$(realpath "$cli")"
size_mib="${2:-256}"
rounds="${3:-5}"
format="${4:-compatible}"
case "$format" in
  compatible) goal=1.6 ;;
  modern) goal=1.5 ;;
  *) echo "FORMAT is compatible or modern" >&2; exit 1 ;;
esac
[ -x "$cli" ] || { echo "no command-line companion at $cli (build it first)" >&2; exit 1; }

base=/dev/shm
[ -d "$base" ] && [ -w "$base" ] || base="${TMPDIR:-/tmp}"
dir="$(mktemp -d "$base/svk-file-speed-XXXXXX")"
trap 'rm -rf "$dir"' EXIT
cd "$dir"
export XDG_DATA_HOME="$dir/xdg"

head -c "$((size_mib * 1024 * 1024))" /dev/urandom > src
printf 'bench password\n' > pw
"$cli" encrypt-file src src.enc --format "$format" --password-file pw --quiet
key=000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f
iv=000102030405060708090a0b0c0d0e0f

declare -A commands=(
  [cp]="cp src out"
  [encrypt]="$cli encrypt-file src out --format $format --password-file pw --quiet"
  [decrypt]="$cli decrypt-file src.enc out --password-file pw --quiet"
  [openssl]="openssl enc -aes-256-ctr -K $key -iv $iv -in src -out out"
  [ccrypt]="ccrypt -e -K bench-password"  # a filter: src in, out out
)
order=(cp encrypt decrypt openssl ccrypt)
if [ "$format" = modern ]; then
  # An empty file costs the start-up and the key derivation alone: what the chunks add is the rest.
  : > empty
  commands[keyonly]="$cli encrypt-file empty out --format modern --password-file pw --quiet"
  order+=(keyonly)
fi
have() { command -v "$1" >/dev/null 2>&1; }
have openssl && [ "$format" = compatible ] || unset 'commands[openssl]'
have ccrypt && [ "$format" = compatible ] || unset 'commands[ccrypt]'

declare -A times
run_once() {  # name -> seconds on stdout
  local name="$1" start end
  rm -f out
  start=$EPOCHREALTIME
  if [ "$name" = ccrypt ]; then
    ${commands[$name]} < src > out
  else
    ${commands[$name]}
  fi
  end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }'
}

for ((round = 0; round <= rounds; round++)); do
  for name in "${order[@]}"; do
    [ -n "${commands[$name]:-}" ] || continue
    t="$(run_once "$name")"
    if [ "$round" -gt 0 ]; then times[$name]+="$t "; fi
  done
done

median() { tr ' ' '\n' | grep -v '^$' | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
declare -A med
echo "file: $size_mib MiB in $base, $rounds rounds, $format format; median wall seconds"
for name in "${order[@]}"; do
  [ -n "${times[$name]:-}" ] || continue
  med[$name]="$(echo "${times[$name]}" | median)"
  printf '  %-8s %8.3f s   (%s)\n' "$name" "${med[$name]}" "${commands[$name]}"
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
check() {  # label value comparison limit
  local verdict
  verdict="$(awk -v v="$2" -v l="$4" -v op="$3" 'BEGIN { ok = (op == "<=") ? v <= l : v >= l; print ok ? "met" : "NOT met" }')"
  printf '  %-36s %6s   goal %s %s: %s\n' "$1" "$2" "$3" "$4" "$verdict"
}
echo "ratios"
for what in encrypt decrypt; do
  check "$what / cp" "$(ratio "${med[$what]}" "${med[cp]}")" "<=" "$goal"
  [ -n "${med[ccrypt]:-}" ] && check "ccrypt / $what" "$(ratio "${med[ccrypt]}" "${med[$what]}")" ">=" 20
  [ -n "${med[openssl]:-}" ] && check "openssl / $what" "$(ratio "${med[openssl]}" "${med[$what]}")" ">=" 1
done

if [ -n "${med[keyonly]:-}" ]; then
  echo "without the start-up and key derivation (the keyonly run)"
  for what in encrypt decrypt; do
    rest="$(awk -v a="${med[$what]}" -v k="${med[keyonly]}" 'BEGIN { printf "%.4f", a - k }')"
    printf '  %-36s %6s\n' "$what chunks / cp" "$(ratio "$rest" "${med[cp]}")"
  done
  printf '  %-36s %6s\n' "keyonly / cp" "$(ratio "${med[keyonly]}" "${med[cp]}")"
fi

if [ -x /usr/bin/time ]; then
  echo "peak memory (resident)"
  for what in encrypt decrypt; do
    rm -f out
    kib="$( { /usr/bin/time -f '%M' ${commands[$what]} ; } 2>&1 | tail -n 1)"
    printf '  %-8s %6s KiB\n' "$what" "$kib"
  done
fi
