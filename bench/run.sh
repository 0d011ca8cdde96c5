#!/usr/bin/env bash
# Configures, builds and runs the benchmarks of the factoring core, then
# prints a short summary of each figure beside its reference and target.
#
#   bench/run.sh              the bench preset, built into build/bench
#   bench/run.sh <build-dir>  the same settings, built into <build-dir>
#
# Extra Google Benchmark options may follow the build directory, e.g.
#   bench/run.sh build/bench --benchmark_filter=BM_Walk
# The whole run takes about half a minute. The full results are written as
# JSON to <build-dir>/bench-results.json.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

if [ -x scripts/setup.sh ]; then
    scripts/setup.sh --bench
fi

if [ $# -ge 1 ] && [[ $1 != --* ]]; then
    build_dir=$1
    shift
    cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DQUADRANE_BUILD_GUI=OFF -DQUADRANE_BUILD_TESTS=OFF -DQUADRANE_BUILD_BENCH=ON
else
    build_dir=$root/build/bench
    cmake --preset bench
fi
cmake --build "$build_dir" --target quadrane_bench

results=$build_dir/bench-results.json
"$build_dir/bench/quadrane_bench" --benchmark_out="$results" --benchmark_out_format=json "$@"

echo
echo "== Summary (read each figure against the reference beside it)"
python3 - "$results" <<'PY'
import json, sys

with open(sys.argv[1]) as f:
    runs = json.load(f)["benchmarks"]

def verdict(ok):
    return "met" if ok else "MISSED"

for r in runs:
    name = r["name"].split("/iterations")[0].replace("/manual_time", "")
    if "error_occurred" in r and r["error_occurred"]:
        print(f"{name:58} ERROR: {r.get('error_message', '')}")
    elif "walk_over_ref" in r:
        ratio, target = r["walk_over_ref"], r["target_ratio"]
        if target == 0:
            goal = "regime probe, no target"
        elif target > 1:
            goal = f"target <= {target:g}: {verdict(ratio <= target)}"
        else:
            goal = f"target < {target:g}: {verdict(ratio < target)}"
        print(f"{name:58} {r['walk_ns_per_step']:.3g} ns/step, reference {r['ref_ns_per_step']:.3g}"
              f" ns/step: ratio {ratio:.3g} ({goal})")
    elif "mean_us" in r:
        line = f"{name:58} mean {r['mean_us']:.2f} us, median {r['median_us']:.2f} us"
        if "factor_us" in r:
            line += f"; GNU factor {r['factor_us']:.2f} us: ratio {r['mean_over_factor']:.3f}"
        if "target_over_factor" in r and "mean_over_factor" in r:
            line += f" (target <= {r['target_over_factor']:g}: {verdict(r['mean_over_factor'] <= r['target_over_factor'])})"
        if "target_median_us" in r:
            line += f" (median target <= {r['target_median_us']:g} us: {verdict(r['median_us'] <= r['target_median_us'])})"
        print(line)
    elif "worst_ms" in r:
        print(f"{name:58} N = {r.get('label', '?')}: worst {r['worst_ms']:.1f} ms of {r['bound_ms']:.0f} ms"
              f" ({verdict(r['worst_ms'] <= r['bound_ms'])})")
PY
