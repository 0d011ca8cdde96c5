#!/usr/bin/env bash
# check-command-line.sh PROGRAM VERSION
#
# Runs PROGRAM with no display at all (no DISPLAY, WAYLAND_DISPLAY or
# QT_QPA_PLATFORM) and checks, for each command line of the table below,
# its exit status and what it writes on standard output and standard
# error. Then checks that Qt's -platform option stands for a display: with
# -platform offscreen the program starts its window and is still running
# after two seconds, where without a display it stops at once; and that
# -display names one.
set -uo pipefail
program=$1
version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
# The no-break space of French typography, before ":" and inside « ».
nbsp=$(printf '\302\240')

run() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LC_ALL=C.UTF-8 \
        timeout 20 "$program" "$@" >"$scratch/out" 2>"$scratch/err"
}

# check NAME STATUS STREAM TEXT -- ARGUMENTS...
# The run with ARGUMENTS exits with STATUS, writes a line that starts
# with TEXT on STREAM (out or err), and writes nothing on the other stream.
check() {
    local name=$1 expected=$2 stream=$3 text=$4
    shift 5
    run "$@"
    local got=$?
    local other=err
    [ "$stream" = err ] && other=out
    if [ "$got" -ne "$expected" ]; then
        echo "FAIL $name: exit status $got, expected $expected" >&2; status=1
    fi
    if ! awk -v text="$text" 'index($0, text) == 1 { found = 1 } END { exit !found }' "$scratch/$stream"; then
        echo "FAIL $name: std$stream lacks a line starting '$text'; it holds:" >&2
        cat "$scratch/$stream" >&2; status=1
    fi
    if [ -s "$scratch/$other" ]; then
        echo "FAIL $name: std$other is not empty:" >&2; cat "$scratch/$other" >&2; status=1
    fi
}

check "-h" 0 out "Utilisation${nbsp}: quadrane [options]" -- -h
check "--help lists Qt's options" 0 out "  -platform <nom[:options]>" -- --help
check "-v" 0 out "quadrane $version" -- -v
check "--version" 0 out "quadrane $version" -- --version
check "unknown option" 1 err "quadrane${nbsp}: option inconnue «${nbsp}--bogus${nbsp}»." -- --bogus
check "stray argument" 1 err "quadrane${nbsp}: argument inattendu «${nbsp}12345${nbsp}»" -- 12345
check "missing value" 1 err "quadrane${nbsp}: l’option «${nbsp}-platform${nbsp}» attend une valeur." -- -platform
check "no display" 1 err "quadrane${nbsp}: aucun affichage graphique" --

# The version line is the whole output.
run --version
[ "$(cat "$scratch/out")" = "quadrane $version" ] ||
    { echo "FAIL --version: wrote '$(cat "$scratch/out")'" >&2; status=1; }

# The version is compiled in as text.
strings -a "$program" | grep -xF "$version" >/dev/null ||
    { echo "FAIL: strings does not find $version in $program" >&2; status=1; }

# -platform offscreen, with one dash and with two, stands for a display.
for spelling in -platform --platform; do
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 2 \
        "$program" "$spelling" offscreen >/dev/null 2>"$scratch/err"
    got=$?
    if [ "$got" -ne 124 ] || grep -q "aucun affichage" "$scratch/err"; then
        echo "FAIL $spelling offscreen: stopped with status $got instead of running:" >&2
        cat "$scratch/err" >&2; status=1
    fi
done

# -display names an X11 display too: a display that is not there gets the
# message that it cannot be opened, not the one that there is none.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 \
    "$program" -display :nonexistent >/dev/null 2>"$scratch/err"
got=$?
if [ "$got" -ne 1 ] || ! grep -q "quadrane${nbsp}: impossible d’ouvrir l’affichage graphique." "$scratch/err"; then
    echo "FAIL -display: status $got, and not the message that the display cannot be opened:" >&2
    cat "$scratch/err" >&2; status=1
fi

[ $status -eq 0 ] && echo "command line: every case passed"
exit $status
