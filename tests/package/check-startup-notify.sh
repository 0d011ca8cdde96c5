#!/usr/bin/env bash
# check-startup-notify.sh PROGRAM DESKTOP_FILE
#
# The desktop entry asks for startup notification, and the program sends
# it: started on a virtual X display with DESKTOP_STARTUP_ID set, as a
# launcher starts it, it ends the launch with a _NET_STARTUP_INFO message
# to the root window once its window shows (Qt sends it). Waits for the
# message for at most 30 seconds, a guard against hanging only.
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

exec 3>"$scratch/display"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 300); do [ -s "$scratch/display" ] && break; sleep 0.1; done
display=":$(head -n 1 "$scratch/display")"
[ "$display" != ":" ] || { echo "check-startup-notify: Xvfb did not start" >&2; exit 1; }

DISPLAY=$display stdbuf -oL xev -root -event property >"$scratch/events" 2>&1 &
pids+=($!)
# xev listens once it reports a change of a root property made here (its
# output goes to a file, so it is made line-buffered).
for _ in $(seq 300); do
    DISPLAY=$display xprop -root -f _QUADRANE_PROBE 8s -set _QUADRANE_PROBE ready
    grep -q '_QUADRANE_PROBE' "$scratch/events" && break
    sleep 0.1
done
env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=$display DESKTOP_STARTUP_ID=quadrane-check_TIME0 \
    "$program" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 300); do
    if grep -q '(_NET_STARTUP_INFO_BEGIN)' "$scratch/events"; then
        echo "startup notification: the program sent _NET_STARTUP_INFO"
        exit 0
    fi
    sleep 0.1
done
echo "check-startup-notify: no _NET_STARTUP_INFO message within 30 s" >&2
exit 1
