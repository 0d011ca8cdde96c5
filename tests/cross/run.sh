#!/usr/bin/env bash
# Builds the core and its tests for other targets than this machine's and
# runs them there, on demand (not part of the test command):
#
#   i686      32-bit x86          Debian's cross compiler, qemu-i386
#   aarch64   64-bit ARM          Debian's cross compiler, qemu-aarch64
#   s390x     big-endian 64-bit   Debian's cross compiler, qemu-s390x
#   windows   x86-64 Windows      mingw-w64 (gcc 12), wine
#
# GoogleTest is built for each target from Debian's sources. Prints each
# target's count of passed tests, and ends with status 1 when a target did
# not build or a test failed.
#
#   tests/cross/run.sh [TARGET...]   default: all four
#
#   CROSS_BUILD_DIR   where the builds go (default build/cross)
#   JOBS              build jobs (default 6)
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1
source_dir=$PWD
build_root=$(realpath -m "${CROSS_BUILD_DIR:-build/cross}")
jobs=${JOBS:-6}
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(i686 aarch64 s390x windows)

scripts/setup.sh --cross || exit 1
mkdir -p "$build_root"

# Writes the toolchain file of the Linux target whose GNU triplet is
# $2 to $1, with the qemu-user emulator $3 running its binaries against
# Debian's cross libraries.
write_linux_toolchain() {
    cat >"$1" <<TOOLCHAIN
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${2%%-*})
set(CMAKE_CXX_COMPILER $2-g++)
set(CMAKE_C_COMPILER $2-gcc)
set(CMAKE_FIND_ROOT_PATH /usr/$2)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR $3 -L /usr/$2)
TOOLCHAIN
}

# Builds and runs the core's tests for target $1; prints its line of the
# summary into $summary. Returns non-zero when it did not build or a test
# failed.
run_target() {
    local name=$1 dir=$build_root/$1 toolchain extra=()
    mkdir -p "$dir"
    case "$name" in
        i686) toolchain=$dir/toolchain.cmake; write_linux_toolchain "$toolchain" i686-linux-gnu qemu-i386 ;;
        aarch64) toolchain=$dir/toolchain.cmake; write_linux_toolchain "$toolchain" aarch64-linux-gnu qemu-aarch64 ;;
        s390x) toolchain=$dir/toolchain.cmake; write_linux_toolchain "$toolchain" s390x-linux-gnu qemu-s390x ;;
        windows)
            toolchain=$source_dir/cmake/mingw-w64-x86_64.cmake
            # Static, so that wine needs none of the compiler's DLLs; a
            # prefix of its own, so that the user's ~/.wine stays as it is.
            extra=(-DCMAKE_CROSSCOMPILING_EMULATOR=wine -DCMAKE_EXE_LINKER_FLAGS=-static)
            export WINEPREFIX=$build_root/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
            ;;
        *) echo "run.sh: unknown target '$name'" >&2; return 2 ;;
    esac
    local start=$SECONDS log=$dir/log.txt
    if ! tests/cross/build-gtest.sh "$toolchain" "$dir/gtest" "$jobs" >"$log" 2>&1 ||
        ! cmake -S . -B "$dir/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
            -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUADRANE_BUILD_GUI=OFF \
            -DGTest_DIR="$dir/gtest/lib/cmake/GTest" "${extra[@]}" >>"$log" 2>&1 ||
        ! cmake --build "$dir/build" -j "$jobs" >>"$log" 2>&1; then
        printf '%-8s does not build (%s)\n' "$name" "$log" >>"$summary"
        tail -n 20 "$log" >&2
        return 1
    fi
    local status=0
    ctest --test-dir "$dir/build" -j "$jobs" --output-on-failure >>"$log" 2>&1 || status=1
    local passed total
    passed=$(grep -c '^ *[0-9]*/[0-9]* Test *#[0-9]*: .* Passed' "$log")
    total=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n 1)
    printf '%-8s %s/%s passed in %d s\n' "$name" "$passed" "${total:-0}" $((SECONDS - start)) >>"$summary"
    return $status
}

summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
failed=0
for target in "${targets[@]}"; do
    echo "==> $target"
    run_target "$target" || failed=1
    tail -n 1 "$summary"
done
echo
echo "Cross tests of the core:"
cat "$summary"
exit $failed
