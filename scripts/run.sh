#!/usr/bin/env bash
# Sets up, builds and starts Quadrane: installs what is missing with
# apt-get, configures the default preset, builds the program and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset default
cmake --build --preset default --target quadrane
exec build/default/app/quadrane
