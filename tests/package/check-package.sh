#!/usr/bin/env bash
# check-package.sh BUILD_DIR
#
# Builds the Debian package from a configured and built BUILD_DIR with
# cpack, lists it and checks that it holds every file an install must hold
# (BUILD_DIR/tests/package/expected-files.txt), that its name and version
# come from the project, and that its Depends line has the font package and
# the Qt Widgets library. Then it tries the package:
#   - as root: apt-get installs it onto the machine, checks that quadrane is
#     on the PATH at /usr/bin/quadrane, runs it under Xvfb (the end-to-end
#     run at 96 dpi) and removes the package again, also on failure;
#   - otherwise: unpacks it into a scratch root with dpkg-deb -x and runs
#     the program from there the same way.
# Prints the package's size. Every step has a time limit.
set -euo pipefail

if [ $# -ne 1 ]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
expected="$build/tests/package/expected-files.txt"
[ -f "$expected" ] || { echo "check-package: $expected not found; configure with the tests on" >&2; exit 1; }

fail() {
    echo "check-package FAILED: $*" >&2
    exit 1
}

echo "==> building the package"
timeout 300 cmake --build "$build" >"$build/package-build.log" 2>&1 ||
    { tail -n 30 "$build/package-build.log" >&2; fail "the build"; }
out="$build/package"
rm -rf "$out"
timeout 300 cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$build/cpack.log" 2>&1 ||
    { tail -n 30 "$build/cpack.log" >&2; fail "cpack"; }

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[ -n "$version" ] || fail "no CPACK_PACKAGE_VERSION in CPackConfig.cmake"
deb="$out/quadrane_${version}_amd64.deb"
[ -f "$deb" ] || fail "expected $deb; cpack wrote: $(ls "$out")"

echo "==> contents of $(basename "$deb")"
listing=$(dpkg-deb -c "$deb")
echo "$listing"
status=0
while read -r path; do
    if ! awk '{ print $6 }' <<<"$listing" | grep -qx "\./usr/$path"; then
        echo "the package lacks /usr/$path" >&2
        status=1
    fi
done <"$expected"
[ $status -eq 0 ] || fail "files missing from the package"

echo "==> control fields"
dpkg-deb -f "$deb" Package Version Architecture Section Maintainer Homepage Installed-Size Depends
[ "$(dpkg-deb -f "$deb" Package)" = "quadrane" ] || fail "the package is not named quadrane"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
grep -qw 'fonts-liberation2' <<<"$depends" || fail "Depends lacks fonts-liberation2"
grep -qiE '(^|[ ,])libqt6widgets6( |,|$)' <<<"$depends" || fail "Depends lacks libqt6widgets6"
echo "package size: $(stat -c %s "$deb") bytes ($(du -h "$deb" | cut -f1)), installed size $(dpkg-deb -f "$deb" Installed-Size) KiB"

e2e_out="$build/package/e2e"
if [ "$(id -u)" -eq 0 ]; then
    echo "==> installing onto the machine"
    # Remove the package again however this script ends.
    remove() {
        echo "==> removing the package"
        DEBIAN_FRONTEND=noninteractive timeout 300 \
            apt-get remove -y -q -o DPkg::Lock::Timeout=60 quadrane >/dev/null || true
        if dpkg-query -W -f='${Status}' quadrane 2>/dev/null | grep -q 'install ok installed'; then
            echo "check-package: quadrane is still installed" >&2
            exit 1
        fi
    }
    trap remove EXIT
    DEBIAN_FRONTEND=noninteractive timeout 300 \
        apt-get install -y -q -o DPkg::Lock::Timeout=60 "$deb" || fail "apt-get install"
    [ "$(command -v quadrane)" = "/usr/bin/quadrane" ] ||
        fail "quadrane on the PATH is '$(command -v quadrane || true)', not /usr/bin/quadrane"
    timeout 60 "$here/../e2e/run-e2e.sh" "$(command -v quadrane)" "$e2e_out" 96 ||
        fail "the installed program did not run"
else
    echo "==> unpacking into a scratch root (not root)"
    root="$build/package/root"
    dpkg-deb -x "$deb" "$root"
    timeout 60 "$here/../e2e/run-e2e.sh" "$root/usr/bin/quadrane" "$e2e_out" 96 ||
        fail "the unpacked program did not run"
fi
echo "check-package: passed"
