#!/usr/bin/env bash
# Checks when scripts/run.sh configures CMake: only for a build folder that
# was never configured (or whose configure broke off) and after the presets
# changed, never on a plain second start; and that it builds and starts the
# program every time, passing its arguments on.
#
#   run-sh-test.sh SOURCE_DIR
#
# Runs a copy of run.sh in a scratch tree, with a stand-in setup.sh, a
# stand-in cmake first on the PATH that logs its calls, and a stand-in
# program, so that it touches neither the real build nor apt.
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: $0 SOURCE_DIR" >&2; exit 2; }
source_dir=$(cd "$1" && pwd)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
tree=$scratch/tree
mkdir -p "$tree/scripts" "$scratch/bin"
cp "$source_dir/scripts/run.sh" "$tree/scripts/run.sh"
printf '#!/bin/sh\nexit 0\n' >"$tree/scripts/setup.sh"
echo '{}' >"$tree/CMakePresets.json"
chmod +x "$tree/scripts/run.sh" "$tree/scripts/setup.sh"

# The stand-in cmake: "--preset default" writes what a configure leaves,
# "--build" writes the program, which prints its arguments.
cat >"$scratch/bin/cmake" <<'EOF'
#!/bin/sh
echo "cmake $*" >>"$CMAKE_LOG"
case "$1" in
--preset)
    mkdir -p build/default
    : >build/default/CMakeCache.txt
    : >build/default/build.ninja ;;
--build)
    mkdir -p build/default/app
    printf '#!/bin/sh\necho "started $*"\n' >build/default/app/quadrane
    chmod +x build/default/app/quadrane ;;
esac
EOF
chmod +x "$scratch/bin/cmake"
export CMAKE_LOG=$scratch/cmake.log
export PATH="$scratch/bin:$PATH"

failures=0

# Runs run.sh with the arguments "-platform offscreen" and checks whether
# it configured (Expected is "configures" or "does not configure"), that it
# built the program and that the program started with those arguments.
check_run() {
    local name=$1 expected=$2 output configured=no
    : >"$CMAKE_LOG"
    output=$("$tree/scripts/run.sh" -platform offscreen)
    grep -qx 'cmake --preset default' "$CMAKE_LOG" && configured=yes
    local ok=1
    case "$expected" in
    configures) [ $configured = yes ] || ok=0 ;;
    "does not configure") [ $configured = no ] || ok=0 ;;
    esac
    grep -q '^cmake --build --preset default' "$CMAKE_LOG" || ok=0
    [ "$output" = "started -platform offscreen" ] || ok=0
    if [ $ok -eq 1 ]; then
        echo "ok: $name: $expected, builds and starts"
    else
        echo "FAILED: $name: expected it $expected; cmake calls: $(tr '\n' ';' <"$CMAKE_LOG") program said: $output" >&2
        failures=$((failures + 1))
    fi
}

check_run "first start, no build folder" configures
check_run "second start, nothing changed" "does not configure"

rm "$tree/build/default/build.ninja"
check_run "configure broke off, no build.ninja" configures
check_run "start after the repaired configure" "does not configure"

# The presets file newer than the last configure: the build folder's times
# go back, not the presets' forward, so the test needs no sleep.
find "$tree/build" -exec touch -d '1 hour ago' {} +
touch "$tree/CMakePresets.json"
check_run "presets changed since the last configure" configures
check_run "start after configuring for the new presets" "does not configure"

[ $failures -eq 0 ] || { echo "run.sh: $failures case(s) failed" >&2; exit 1; }
echo "run.sh: every case passed"
