#!/usr/bin/env bash
# Sets up, builds and runs every test of Quadrane:
#   1. the whole tree under the default preset: the core's, the toolkit's
#      and the window's tests, the desktop-file checks and the end-to-end
#      run of the program under Xvfb;
#   2. the core's tests again under AddressSanitizer and UBSan, over the
#      sample of the long comparisons that the asan test preset sets;
#   3. the fuzzer on Decompose, a fixed number of inputs from a fixed seed,
#      when clang is present;
#   4. the Debian package: built, checked, installed, started and removed.
# Each phase prints how long it took, and the run ends with a summary.
#
#   FUZZ_RUNS, FUZZ_SEED   change the fuzzing phase (see tests/fuzz/run-fuzz.sh)
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
phase_names=()
phase_seconds=()
phase_name=""
phase_start=0

# Ends the current phase, printing its time, and starts the next one.
phase() {
    local now
    now=$(date +%s)
    if [ -n "$phase_name" ]; then
        phase_names+=("$phase_name")
        phase_seconds+=($((now - phase_start)))
        printf '<== %s: %d s\n' "$phase_name" $((now - phase_start))
    fi
    phase_name=$1
    phase_start=$now
    [ -n "$phase_name" ] && printf '\n==> %s\n' "$phase_name"
    return 0
}

run_start=$(date +%s)

phase "Installing what is missing"
scripts/setup.sh --test

phase "Default build and tests"
cmake --preset default
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"

phase "Core tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

if command -v clang++ >/dev/null 2>&1; then
    phase "Fuzzing Decompose"
    cmake --preset fuzz
    cmake --build --preset fuzz -j "$jobs"
    tests/fuzz/run-fuzz.sh build/fuzz
else
    phase "clang++ not found: fuzzing skipped"
fi

phase "Debian package"
tests/package/check-package.sh build/default

phase ""
printf '\n==> All tests passed in %d s on %d cores\n' $(($(date +%s) - run_start)) "$jobs"
for i in "${!phase_names[@]}"; do
    printf '    %5d s  %s\n' "${phase_seconds[$i]}" "${phase_names[$i]}"
done
