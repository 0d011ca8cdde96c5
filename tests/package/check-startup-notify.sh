#!/usr/bin/env bash
# check-startup-notify.sh PROGRAM DESKTOP_FILE
#
# The desktop entry asks for startup notification, and the program sends
# it: started on a virtual X display with DESKTOP_STARTUP_ID set, as a
# launcher starts it, it ends the launch with a _NET_STARTUP_INFO message
# to the root window once its window shows (Qt sends it). Waits for the
# message for at most 25 seconds, a guard against hanging only; each step
# before it has 15 s, so that a step that fails says so before ctest's
# limit (60 s) ends the test without a word.
set -euo pipefail
program=$1
desktop=$2

grep -qx 'StartupNotify=true' "$desktop" || { echo "check-startup-notify: $desktop lacks StartupNotify=true" >&2; exit 1; }

scratch=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

# fail MESSAGE: says what went wrong, with what the X server, xev and the
# program left, and fails.
fail() {
    echo "check-startup-notify: $*" >&2
    local log
    for log in xvfb events program; do
        [ -s "$scratch/$log" ] || continue
        echo "--- $log:" >&2
        tail -n 20 "$scratch/$log" >&2
    done
    exit 1
}

# -noreset: without it the server resets whenever its last client leaves,
# as the first xprop below may, and a client connecting meanwhile is
# refused.
exec 3>"$scratch/display"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset >"$scratch/xvfb" 2>&1 &
xvfb=$!
pids+=($xvfb)
exec 3>&-
deadline=$((SECONDS + 15))
until grep -q '[0-9]' "$scratch/display"; do
    kill -0 "$xvfb" 2>/dev/null || fail "Xvfb ended before it took clients"
    [ $SECONDS -lt $deadline ] || fail "Xvfb did not start within 15 s"
    sleep 0.1
done
display=":$(tr -dc 0-9 <"$scratch/display")"

DISPLAY=$display stdbuf -oL xev -root -event property >"$scratch/events" 2>&1 &
xev=$!
pids+=($xev)
# xev listens once it reports a change of a root property made here (its
# output goes to a file, so it is made line-buffered).
deadline=$((SECONDS + 15))
until grep -q '_QUADRANE_PROBE' "$scratch/events"; do
    kill -0 "$xev" 2>/dev/null || fail "xev ended"
    [ $SECONDS -lt $deadline ] || fail "xev saw no property change within 15 s"
    DISPLAY=$display xprop -root -f _QUADRANE_PROBE 8s -set _QUADRANE_PROBE ready
    sleep 0.1
done
env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=$display DESKTOP_STARTUP_ID=quadrane-check_TIME0 \
    "$program" >"$scratch/program" 2>&1 &
quadrane=$!
pids+=($quadrane)
deadline=$((SECONDS + 25))
until grep -q '(_NET_STARTUP_INFO_BEGIN)' "$scratch/events"; do
    kill -0 "$quadrane" 2>/dev/null || fail "the program ended before it sent _NET_STARTUP_INFO"
    [ $SECONDS -lt $deadline ] || fail "no _NET_STARTUP_INFO message within 25 s"
    sleep 0.1
done
echo "startup notification: the program sent _NET_STARTUP_INFO"
