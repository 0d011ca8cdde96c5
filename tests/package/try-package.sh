#!/usr/bin/env bash
# try-package.sh DEB OUTPUT_DIR
#
# Tries the Debian package DEB on this machine without leaving it changed,
# safe beside another run of the tests:
#   - apt-get install --simulate checks that its dependencies resolve here;
#   - as root, when no quadrane package is installed and the simulation
#     would install nothing but quadrane, apt-get installs it, the program
#     on the PATH (/usr/bin/quadrane, or QUADRANE_INSTALLED_PROGRAM) runs under Xvfb (the end-to-end run
#     at 96 dpi), and the package is removed again, also on failure;
#   - otherwise (not root; a quadrane the user installed, which is never
#     removed or replaced; dependencies missing; another run trying its
#     package for longer than the wait) the package is unpacked into
#     OUTPUT_DIR/root with dpkg-deb -x and the program runs from there the
#     same way; the script says which path it took and why.
# Runs of the tests side by side take turns: the install, the run and the
# removal happen under an exclusive flock on QUADRANE_PACKAGE_LOCK (by
# default the folder /var/lib/dpkg, which every Debian machine has, so no
# lock file is left behind; apt and dpkg lock files inside it, never the
# folder). The screenshots land in OUTPUT_DIR/e2e. Every step has a time
# limit.
set -euo pipefail

[ $# -eq 2 ] || { echo "usage: $0 DEB OUTPUT_DIR" >&2; exit 2; }
deb=$(readlink -f "$1")
out=$2
here=$(cd "$(dirname "$0")" && pwd)
lock=${QUADRANE_PACKAGE_LOCK:-/var/lib/dpkg}
lock_wait=${QUADRANE_PACKAGE_LOCK_WAIT:-300}
e2e="$here/../e2e/run-e2e.sh"
# Where the package puts the program; its own test points it elsewhere.
installed=${QUADRANE_INSTALLED_PROGRAM:-/usr/bin/quadrane}
mkdir -p "$out"

fail() {
    echo "try-package FAILED: $*" >&2
    exit 1
}

# Prints how the package is to be tried, from the caller's user id and the
# dpkg status of the installed quadrane (empty when dpkg knows none) and
# the packages the simulated install would install (one name a line):
# "install" only for root with no quadrane installed (dpkg knows none, or
# only its left-over configuration) and nothing but quadrane to install;
# otherwise "unpack: " and the reason.
package_path() {
    local uid=$1 status=$2 would_install=$3
    [ "$uid" -eq 0 ] || { echo "unpack: not root"; return; }
    case "$status" in
    "" | "not-installed" | "config-files") ;;
    *)
        echo "unpack: a quadrane package is installed (dpkg status: $status) and is left alone"
        return
        ;;
    esac
    local others
    others=$(grep -vx quadrane <<<"$would_install" | sed '/^$/d' | tr '\n' ' ')
    if [ -n "$others" ]; then
        echo "unpack: installing would also install ${others% } (scripts/setup.sh installs the dependencies)"
        return
    fi
    echo install
}

# Runs the end-to-end check on the given program.
run_program() {
    timeout 60 "$e2e" "$1" "$out/e2e" 96 || fail "the program ($1) did not run"
}

# The simulated install: the packages it would install, one a line.
simulate() {
    local log=$out/apt-simulate.log
    timeout 300 apt-get install --simulate -q --no-install-recommends "$deb" >"$log" 2>&1 ||
        { cat "$log" >&2; fail "apt-get install --simulate: the package's dependencies do not resolve"; }
    sed -n 's/^Inst \([^ ]*\).*/\1/p' "$log"
}

# The installed quadrane's dpkg status ("installed", "config-files", ...),
# empty when dpkg knows none.
installed_status() {
    dpkg-query -W -f='${db:Status-Status}' quadrane 2>/dev/null || true
}

# As root, waits its turn (others cannot install), then decides.
uid=$(id -u)
turn=1
if [ "$uid" -eq 0 ]; then
    exec 9<"$lock"
    flock -x -w "$lock_wait" 9 || turn=0
fi
echo "==> apt-get install --simulate"
would_install=$(simulate)
decision=$(package_path "$uid" "$(installed_status)" "$would_install")
[ $turn -eq 1 ] || decision="unpack: another run held $lock for more than $lock_wait s"

if [ "$decision" = install ]; then
    echo "==> installing onto the machine (no quadrane was installed)"
    # Removes the package this script installed, however it ends.
    remove() {
        echo "==> removing the package"
        DEBIAN_FRONTEND=noninteractive timeout 300 \
            apt-get remove -y -q -o DPkg::Lock::Timeout=60 quadrane >/dev/null || true
        case "$(installed_status)" in
        "" | "not-installed" | "config-files") ;;
        *)
            echo "try-package: quadrane is still installed" >&2
            exit 1
            ;;
        esac
    }
    trap remove EXIT
    DEBIAN_FRONTEND=noninteractive timeout 300 \
        apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=60 "$deb" >"$out/apt-install.log" 2>&1 ||
        { cat "$out/apt-install.log" >&2; fail "apt-get install"; }
    [ "$(command -v quadrane)" = "$installed" ] ||
        fail "quadrane on the PATH is '$(command -v quadrane || true)', not $installed"
    run_program "$installed"
else
    echo "==> ${decision#unpack: }: the package is checked without installing it, unpacked into a scratch root"
    root=$out/root
    rm -rf "$root"
    dpkg-deb -x "$deb" "$root"
    run_program "$root/usr/bin/quadrane"
fi
echo "try-package: passed"
