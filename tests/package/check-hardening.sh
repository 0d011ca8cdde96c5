#!/usr/bin/env bash
# check-hardening.sh PROGRAM SOURCE_DIR BUILD_DIR
#
# The program of a release build is hardened as Debian's packages are: a
# position-independent executable with read-only relocations bound at
# start (relro and now) and the stack protector, and neither the source
# folder nor the build folder is written into it.
set -euo pipefail
program=$1
source_dir=$2
build_dir=$3
status=0
fail() { echo "check-hardening: $*" >&2; status=1; }

headers=$(readelf -W -l -d "$program")
grep -q 'GNU_RELRO' <<<"$headers" || fail "no GNU_RELRO segment (-z relro)"
grep -qE '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$headers" || fail "relocations not bound at start (-z now)"
grep -qE '\(FLAGS_1\).*PIE' <<<"$headers" || fail "not a position-independent executable"
# Read whole before matching: grep -q stops at the first match, and under
# pipefail nm's broken pipe would count as a failure.
symbols=$(nm -D "$program")
grep -q ' __stack_chk_fail' <<<"$symbols" || fail "no stack protector (__stack_chk_fail unused)"
for dir in "$build_dir" "$source_dir"; do
    if grep -qaF "$dir/" "$program"; then
        fail "the program holds the path $dir"
    fi
done
[ $status -eq 0 ] && echo "$(basename "$program"): PIE, relro, now, stack protector, no build paths"
exit $status
