#!/usr/bin/env bash
# Runs the Decompose fuzzer for a fixed number of inputs from a fixed seed,
# on a scratch copy of the committed seed corpus; builds nothing.
#
#   tests/fuzz/run-fuzz.sh <fuzz-build-dir> [runs] [seed]
#
# Defaults: FUZZ_RUNS (200000) inputs, FUZZ_SEED (1). The same build, runs
# and seed try the same inputs in the same order on any machine, so the
# outcome does not depend on the machine's speed or load; only the time it
# takes does.
#
# First replays every committed seed at full length, then fuzzes with
# inputs of up to 64 bytes. Any input that takes longer than the per-input
# limit counts as a finding: legitimate inputs take microseconds, so the
# limit only catches a hang. Exits non-zero when an input crashed the
# target, broke one of its checks or hung; the input is kept in a folder
# of this run's own, <fuzz-build-dir>/fuzz-artifacts/run.XXXXXX/, under a
# name that says what it did (crash-, timeout-, oom-, leak-), and its
# bytes are shown in the log.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 3 ]; then
    echo "usage: $0 <fuzz-build-dir> [runs] [seed]" >&2
    exit 2
fi
build_dir=$1
runs=${2:-${FUZZ_RUNS:-200000}}
seed=${3:-${FUZZ_SEED:-1}}
per_input_limit=10
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
fuzzer=$build_dir/tests/fuzz/fuzz_decompose
if [ ! -x "$fuzzer" ]; then
    echo "run-fuzz.sh: no fuzzer at $fuzzer (cmake --preset fuzz && cmake --build --preset fuzz)" >&2
    exit 2
fi

# A folder of its own for each run, so that runs side by side on one build
# keep their findings apart; removed again when it holds none.
mkdir -p "$build_dir/fuzz-artifacts"
artifacts=$(mktemp -d "$build_dir/fuzz-artifacts/run.XXXXXX")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quadrane-fuzz.XXXXXX")
trap 'rm -rf "$scratch"; rmdir "$artifacts" 2>/dev/null || true' EXIT
mkdir "$scratch/corpus"
cp "$here"/corpus/* "$scratch/corpus/"

# Shows what a failing run left in the artifacts folder, then fails.
report_findings() {
    echo "run-fuzz.sh: FAILED; inputs kept in $artifacts:" >&2
    local found=0
    for f in "$artifacts"/*; do
        [ -f "$f" ] || continue
        found=1
        echo "--- $f ($(stat -c %s "$f") bytes):" >&2
        od -A d -c "$f" | head -n 20 >&2
    done
    [ "$found" -eq 1 ] || echo "(none: the failure came before any input was kept)" >&2
    exit 1
}

seeds=$(find "$here/corpus" -type f | wc -l)
echo "== replaying the seed corpus ($seeds inputs)"
# Given files, libFuzzer runs each once and ends with a note that it did
# not fuzz, which is what was asked here: its log is shown on a failure
# only.
"$fuzzer" -timeout="$per_input_limit" -artifact_prefix="$artifacts/seed-" "$here"/corpus/* \
    >"$scratch/replay.log" 2>&1 || { cat "$scratch/replay.log" >&2; report_findings; }
ran=$(grep -c '^Executed ' "$scratch/replay.log" || true)
[ "$ran" -eq "$seeds" ] || { cat "$scratch/replay.log" >&2; echo "run-fuzz.sh: $ran of $seeds seeds ran" >&2; exit 1; }
echo "== the $seeds seeds ran without a finding"

echo "== fuzzing: $runs inputs from seed $seed, at most $per_input_limit s an input"
log=$scratch/fuzz.log
start=$(date +%s.%N)
status=0
# The value profile turns each comparison's operands into features, tens of
# thousands of them here. libFuzzer's entropic schedule (its default) then
# spends about two thirds of the run on its own bookkeeping of how rare
# each feature is (perf: UpdateFeatureFrequency, AddRareFeature), at about
# 3 500 inputs a second; without it the same 200 000 inputs from seed 1 run
# at about 20 000 a second and reach as much coverage (cov 1623 and ft
# 34407, against 1603 and 33910).
"$fuzzer" "$scratch/corpus" \
    -seed="$seed" -runs="$runs" -max_len=64 -timeout="$per_input_limit" \
    -dict="$here/decompose.dict" -use_value_profile=1 -entropic=0 \
    -artifact_prefix="$artifacts/" -print_final_stats=1 >"$log" 2>&1 || status=$?
end=$(date +%s.%N)
# libFuzzer's progress lines ("#1024 pulse ...") and its recommended
# dictionary are many and say nothing about the outcome; the rest is shown.
awk '/^###### Recommended dictionary/ { skip = 1 } !skip && !/^#[0-9]+/ { print }
     /^###### End of recommended dictionary/ { skip = 0 }' "$log"
executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
[ "$status" -eq 0 ] || report_findings
awk -v n="${executed:-0}" -v a="$start" -v b="$end" \
    'BEGIN { t = b - a; printf "== no finding: %d inputs in %.1f s, %.0f inputs a second\n", n, t, (t > 0 ? n / t : 0) }'
