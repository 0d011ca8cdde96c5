#!/usr/bin/env bash
# Sets up, builds and runs every test of Quadrane:
#   1. the whole tree under the default preset: the core's, the toolkit's
#      and the window's tests, the desktop-file checks and the end-to-end
#      run of the program under Xvfb;
#   2. the core's tests again under AddressSanitizer and UBSan;
#   3. a short libFuzzer run on Decompose, when clang is present;
#   4. the Debian package: built, checked, installed, started and removed.
set -euo pipefail
cd "$(dirname "$0")/.."

FUZZ_SECONDS=${FUZZ_SECONDS:-20}
jobs=$(nproc)

step() { printf '\n==> %s\n' "$*"; }

step "Installing what is missing"
scripts/setup.sh --test

step "Default build and tests"
cmake --preset default
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"

step "Core tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

if command -v clang++ >/dev/null 2>&1; then
    step "Fuzzing Decompose for ${FUZZ_SECONDS} s"
    cmake --preset fuzz
    cmake --build --preset fuzz -j "$jobs"
    tests/fuzz/run-fuzz.sh build/fuzz "$FUZZ_SECONDS"
else
    step "clang++ not found: fuzzing skipped"
fi

step "Debian package"
tests/package/check-package.sh build/default

step "All tests passed"
