#!/usr/bin/env bash
# check-reproducible.sh [COMMIT] [SCRATCH]
#
# Builds the Debian package of COMMIT (HEAD when not given) twice, from two
# clones in two folders of different names, one after the other, so that
# their paths and their files' times differ, with the `package` workflow
# preset (configure, build, package). SOURCE_DATE_EPOCH is not set here:
# each build takes it from the commit. The two .deb files must be byte for
# byte the same; when they are not, the script lists the members and files
# that differ. Takes a few minutes (two full builds), so it runs on demand,
# not in CI. SCRATCH (a new temporary folder when not given) is removed
# afterwards unless KEEP=1.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
commit=$(git -C "$repo" rev-parse --verify "${1:-HEAD}^{commit}")
scratch=${2:-$(mktemp -d)}
mkdir -p "$scratch"
[ "${KEEP:-0}" = 1 ] || trap 'rm -rf "$scratch"' EXIT
unset SOURCE_DATE_EPOCH
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-4}

build() {
    local dir=$1
    echo "==> building $commit in $dir"
    git clone -q --no-checkout "$repo" "$dir"
    git -C "$dir" -c advice.detachedHead=false checkout -q "$commit"
    (cd "$dir" && timeout 1200 cmake --workflow --preset package >"$dir.log" 2>&1) ||
        { tail -n 30 "$dir.log" >&2; echo "check-reproducible: the build in $dir failed" >&2; exit 1; }
}

build "$scratch/first/quadrane"
build "$scratch/second-build/elsewhere"
debs=()
for dir in "$scratch/first/quadrane" "$scratch/second-build/elsewhere"; do
    debs+=("$(ls "$dir"/build/default/package/quadrane_*.deb)")
done
sha256sum "${debs[@]}"
if cmp -s "${debs[0]}" "${debs[1]}"; then
    echo "check-reproducible: the two packages are byte-identical"
    exit 0
fi

echo "check-reproducible FAILED: the two packages differ" >&2
for side in 0 1; do
    mkdir -p "$scratch/unpacked/$side/members" "$scratch/unpacked/$side/data"
    (cd "$scratch/unpacked/$side/members" && ar x "${debs[$side]}")
    dpkg-deb -x "${debs[$side]}" "$scratch/unpacked/$side/data"
    tar -tvzf "$scratch/unpacked/$side/members/data.tar.gz" >"$scratch/unpacked/$side/listing"
done
for member in debian-binary control.tar.gz data.tar.gz; do
    cmp -s "$scratch/unpacked/0/members/$member" "$scratch/unpacked/1/members/$member" ||
        echo "  member $member differs" >&2
done
diff "$scratch/unpacked/0/listing" "$scratch/unpacked/1/listing" >&2 || true
diff -rq "$scratch/unpacked/0/data" "$scratch/unpacked/1/data" >&2 || true
exit 1
