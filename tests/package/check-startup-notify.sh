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

# wait_until SECONDS PID WHAT COMMAND...: runs COMMAND every tenth of a
# second until it succeeds; fails, naming WHAT, once the process PID has
# ended or SECONDS have passed.
wait_until() {
    local limit=$1 pid=$2 what=$3
    local deadline=$((SECONDS + limit))
    shift 3
    until "$@"; do
        kill -0 "$pid" 2>/dev/null || fail "$what: the process it waits on ended first"
        [ $SECONDS -lt $deadline ] || fail "$what: not within $limit s"
        sleep 0.1
    done
}

# -noreset: without it the server resets whenever its last client leaves,
# as the first xprop below may, and a client connecting meanwhile is
# refused.
exec 3>"$scratch/display"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset >"$scratch/xvfb" 2>&1 &
xvfb=$!
pids+=($xvfb)
exec 3>&-
wait_until 15 "$xvfb" "Xvfb taking clients" grep -q '[0-9]' "$scratch/display"
display=":$(tr -dc 0-9 <"$scratch/display")"

DISPLAY=$display stdbuf -oL xev -root -event property >"$scratch/events" 2>&1 &
xev=$!
pids+=($xev)
# xev listens once it reports a change of a root property made here (its
# output goes to a file, so it is made line-buffered).
probe() {
    DISPLAY=$display xprop -root -f _QUADRANE_PROBE 8s -set _QUADRANE_PROBE ready
    grep -q '_QUADRANE_PROBE' "$scratch/events"
}
wait_until 15 "$xev" "xev seeing a property change" probe
env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=$display DESKTOP_STARTUP_ID=quadrane-check_TIME0 \
    "$program" >"$scratch/program" 2>&1 &
quadrane=$!
pids+=($quadrane)
wait_until 25 "$quadrane" "the program's _NET_STARTUP_INFO message" \
    grep -q '(_NET_STARTUP_INFO_BEGIN)' "$scratch/events"
echo "startup notification: the program sent _NET_STARTUP_INFO"
