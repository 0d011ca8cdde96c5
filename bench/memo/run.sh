#!/usr/bin/env bash
# Builds and runs the benchmark of the output box: the CPU time of each
# operation in lines of a million characters, beside a short text. It
# takes about half a minute.
#
#   bench/memo/run.sh [BUILD_DIR]    default: build/default
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$root/build/default}
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake --preset default -S "$root"
fi
cmake --build "$build" --target memo_bench
pin=()
if command -v taskset >/dev/null 2>&1; then
    pin=(taskset -c 0)
fi
QT_QPA_PLATFORM=offscreen "${pin[@]}" "$build/bench/memo/memo_bench"
