#!/usr/bin/env bash
# Builds and runs the benchmark of the output box: the CPU time of each
# operation in lines of a million characters, beside a short text, then,
# on a virtual X display where Xvfb is installed, the operations on a
# million and three million short lines, with the primary selection. It
# takes about two minutes, on one core: core 0, or the one given in
# QUADRANE_BENCH_CPU (where taskset is installed).
#
#   bench/memo/run.sh [BUILD_DIR]    default: build/default
#   QUADRANE_BENCH_CPU=5 bench/memo/run.sh
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$root/build/default}
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake --preset default -S "$root"
fi
cmake --build "$build" --target memo_bench
pin=()
if command -v taskset >/dev/null 2>&1; then
    pin=(taskset -c "${QUADRANE_BENCH_CPU:-0}")
fi
QT_QPA_PLATFORM=offscreen "${pin[@]}" "$build/bench/memo/memo_bench"
if command -v Xvfb >/dev/null 2>&1; then
    "$root/tests/toolkit/run-on-xvfb.sh" "${pin[@]}" "$build/bench/memo/memo_bench" --lines
else
    echo "memo_bench --lines: skipped, Xvfb is not installed" >&2
fi
