#!/usr/bin/env bash
# Whole-program speed of encrypt-text and decrypt-text against `base64 -d` of the same encrypted
# text (its Base64 body, which every pass of a decryption has to read at least once), for plain
# texts of 1 KiB, 64 KiB and 512 KiB encrypted with 1 and with 10 passes. The three commands of a
# size run in turn, round after round, so a drift of the machine's speed touches them alike; the
# medians and their ratios to `base64 -d` are printed. Goal: at 512 KiB and 10 passes, each
# direction within twice the time of `base64 -d`.
#
# Usage: bench/text_speed.sh [CLI|BUILD_DIR] [ROUNDS] [SIZES_KIB] [PASSES]
#   CLI        the command-line companion, or the build folder that holds it
#              (default: build/release/cli/silvervaultkeeperstudio-cli)
#   ROUNDS     timed rounds (default 7; one more untimed round warms up)
#   SIZES_KIB  plain-text sizes in KiB (default "1 64 512")
#   PASSES     pass counts (default "1 10")
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
cli="${1:-$root/build/release/cli/silvervaultkeeperstudio-cli}"
[ -d "$cli" ] && cli="$cli/cli/silvervaultkeeperstudio-cli"
[ -x "$cli" ] || { echo "no command-line companion at $cli (build it first)" >&2; exit 1; }
cli="$(realpath "$cli")"
rounds="${2:-7}"
sizes="${3:-1 64 512}"
pass_counts="${4:-1 10}"
goal=2.0

base=/dev/shm
[ -d "$base" ] && [ -w "$base" ] || base="${TMPDIR:-/tmp}"
dir="$(mktemp -d "$base/svk-text-speed-XXXXXX")"
trap 'rm -rf "$dir"' EXIT
cd "$dir"
export XDG_DATA_HOME="$dir/xdg"
printf 'bench password\n' > pw

# Printable words with CR LF line ends, as a text typed or pasted into the program.
make_plain() {  # KiB -> plain.txt
  awk -v bytes="$(($1 * 1024))" 'BEGIN {
    split("vault silver keeper studio text line word cipher", w, " "); srand(11)
    for (n = 0; n < bytes; n += length(s)) {
      s = w[int(rand() * 8) + 1] (rand() < 0.08 ? "\r\n" : " ")
      if (n + length(s) > bytes) s = substr(s, 1, bytes - n)
      printf "%s", s
    }
  }' > plain.txt
}

seconds() {  # command... -> wall seconds of one run, its output thrown away
  local start end
  start=$EPOCHREALTIME
  "$@" > /dev/null
  end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.5f", b - a }'
}
encrypt() { "$cli" encrypt-text --passes "$passes" --password-file pw < plain.txt; }
decrypt() { "$cli" decrypt-text --password-file pw < encrypted.txt; }
reference() { base64 -d < body.txt; }
median() { tr ' ' '\n' | grep -v '^$' | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }


echo "text: $rounds rounds in $base; median wall milliseconds of whole processes, and / base64 -d"
printf '  %8s %6s %10s %10s %10s %10s %10s %8s\n' size passes encrypted base64-d encrypt decrypt enc/ref dec/ref
for kib in $sizes; do
  make_plain "$kib"
  for passes in $pass_counts; do
    encrypt > encrypted.txt
    # The body: everything after the header's last "*", one line of Base64.
    sed 's/^.*\*//' encrypted.txt > body.txt
    base64 -d < body.txt > /dev/null || { echo "base64 -d refused the body" >&2; exit 1; }
    decrypt | cmp -s - plain.txt || { echo "decrypt-text did not give the plain text back" >&2; exit 1; }
    declare -A times=()
    for ((round = 0; round <= rounds; round++)); do
      for what in reference encrypt decrypt; do
        t="$(seconds "$what")"
        if [ "$round" -gt 0 ]; then times[$what]+="$t "; fi
      done
    done
    declare -A med=()
    for what in reference encrypt decrypt; do med[$what]="$(echo "${times[$what]}" | median)"; done
    enc_ratio="$(ratio "${med[encrypt]}" "${med[reference]}")"
    dec_ratio="$(ratio "${med[decrypt]}" "${med[reference]}")"
    printf '  %5s KiB %6s %7s KiB %10.1f %10.1f %10.1f %10s %8s\n' "$kib" "$passes" \
      "$(($(stat -c %s encrypted.txt) / 1024))" \
      "$(awk -v s="${med[reference]}" 'BEGIN { print s * 1000 }')" \
      "$(awk -v s="${med[encrypt]}" 'BEGIN { print s * 1000 }')" \
      "$(awk -v s="${med[decrypt]}" 'BEGIN { print s * 1000 }')" "$enc_ratio" "$dec_ratio"
    if [ "$kib" = 512 ] && [ "$passes" = 10 ]; then
      for pair in "encrypt:$enc_ratio" "decrypt:$dec_ratio"; do
        verdict="$(awk -v v="${pair#*:}" -v l="$goal" 'BEGIN { print (v <= l) ? "met" : "NOT met" }')"
        printf '  goal %s / base64 -d <= %s at 512 KiB, 10 passes: %s (%s)\n' "${pair%%:*}" "$goal" "${pair#*:}" "$verdict"
      done
    fi
    unset times med
  done
done
