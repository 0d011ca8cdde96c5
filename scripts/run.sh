#!/usr/bin/env bash
# Sets up, builds and starts Quadrane: installs what is missing with
# apt-get, configures the default preset when needed, builds the program
# and runs it. Arguments go to the program (Qt's own options, such as
# -platform).
#
# Configuring takes about a second, so it runs only when the build folder
# has never been configured (or its configure step broke off), when the
# presets changed since, or when packages were installed or removed since
# (a library found missing before may be there now). Any other change to
# the CMake files is seen by the build itself, which configures again.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/default
# Touched after each configure this script ran; CMake itself leaves its
# cache's time alone when nothing in it changed.
stamp=$build/run-configured.stamp

# True when the default preset has to be configured before building.
needs_configure() {
    [ -f "$build/CMakeCache.txt" ] && [ -f "$build/build.ninja" ] && [ -f "$stamp" ] || return 0
    [ CMakePresets.json -nt "$stamp" ] && return 0
    [ -f /var/lib/dpkg/status ] && [ /var/lib/dpkg/status -nt "$stamp" ] && return 0
    return 1
}

scripts/setup.sh
if needs_configure; then
    cmake --preset default
    touch "$stamp"
fi
cmake --build --preset default --target quadrane
exec "$build/app/quadrane" "$@"
