#!/usr/bin/env bash
# The modern format's file jobs against cp on a 1 GiB file in memory: encryption and decryption,
# the key derivation included, should each take at most 1.5 times as long as the copy.
#
# Usage: bench/modern_file_speed.sh [CLI|BUILD_DIR] [SIZE_MIB] [ROUNDS]   (defaults: the release
# build, 1024 MiB, 5 rounds)
set -euo pipefail
exec bash "$(dirname "$0")/file_speed.sh" "${1:-}" "${2:-1024}" "${3:-5}" modern
