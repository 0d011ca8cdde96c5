#!/bin/sh
# Runs COMMAND [ARGUMENTS...] on a virtual X display of its own, which Xvfb
# picks free, with Qt on X11; exits with the command's status. For what
# only X11 has, such as the primary selection. Needs Xvfb.
set -eu
scratch=$(mktemp -d)
xvfb=
cleanup() {
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT
# Xvfb writes the display's number to fd 3 once it accepts clients.
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset 3>"$scratch/display" </dev/null >/dev/null 2>&1 &
xvfb=$!
tries=0
# Invariant: tries tenths of a second have gone by without the number.
while ! grep -q '[0-9]' "$scratch/display"; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$xvfb" 2>/dev/null; then
        echo "run-on-xvfb: Xvfb did not start" >&2
        exit 1
    fi
    sleep 0.1
done
status=0
DISPLAY=":$(tr -dc 0-9 <"$scratch/display")" QT_QPA_PLATFORM=xcb "$@" || status=$?
exit "$status"
