#!/usr/bin/env bash
# Runs the Decompose fuzzer for a while, on a scratch copy of the committed
# seed corpus; builds nothing.
#
#   tests/fuzz/run-fuzz.sh <fuzz-build-dir> <seconds>
#
# First replays every committed seed at full length (the long ones too),
# then fuzzes with inputs of up to 64 bytes. Exits non-zero when an input
# crashed the target or broke one of its checks: a failing seed is named in
# the output, a failing new input is kept in <fuzz-build-dir>/fuzz-artifacts/.
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 <fuzz-build-dir> <seconds>" >&2
    exit 2
fi
build_dir=$1
seconds=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
fuzzer=$build_dir/tests/fuzz/fuzz_decompose
if [ ! -x "$fuzzer" ]; then
    echo "run-fuzz.sh: no fuzzer at $fuzzer (cmake --preset fuzz && cmake --build --preset fuzz)" >&2
    exit 2
fi

artifacts=$build_dir/fuzz-artifacts
mkdir -p "$artifacts"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quadrane-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cp "$here"/corpus/* "$scratch"/

echo "== replaying the seed corpus"
"$fuzzer" -timeout=10 -artifact_prefix="$artifacts/" "$here"/corpus/*

echo "== fuzzing for $seconds s"
"$fuzzer" "$scratch" \
    -max_total_time="$seconds" -max_len=64 -timeout=10 \
    -dict="$here/decompose.dict" -use_value_profile=1 \
    -artifact_prefix="$artifacts/" -print_final_stats=1
echo "== no crash in $seconds s"
