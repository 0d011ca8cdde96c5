#!/usr/bin/env bash
# Builds GoogleTest (without GoogleMock) from Debian's sources,
# /usr/src/googletest, as static libraries, with the CMake toolchain file
# TOOLCHAIN, and installs it under PREFIX: the tests of a cross build link
# against that copy. A PREFIX that holds a complete install is left alone.
#
#   tests/cross/build-gtest.sh TOOLCHAIN PREFIX [JOBS]
set -euo pipefail
toolchain=$(realpath "$1")
prefix=$(realpath -m "$2")
jobs=${3:-6}

[ -f "$prefix/.complete" ] && exit 0
[ -f /usr/src/googletest/CMakeLists.txt ] || {
    echo "build-gtest.sh: no /usr/src/googletest (scripts/setup.sh --cross installs it)" >&2
    exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -S /usr/src/googletest -B "$work" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_GMOCK=OFF -DBUILD_SHARED_LIBS=OFF >/dev/null
cmake --build "$work" -j "$jobs" >/dev/null
cmake --install "$work" >/dev/null
touch "$prefix/.complete"
