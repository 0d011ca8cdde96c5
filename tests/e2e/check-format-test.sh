#!/usr/bin/env bash
# Checks that scripts/check-format.sh finds the files that clang-format
# would change, and only those: it runs the script on scratch trees that
# hold a copy of the repository's .clang-format and a few small files,
# outside and inside a git checkout.
#
#   check-format-test.sh SOURCE_DIR
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: $0 SOURCE_DIR" >&2; exit 2; }
source_dir=$(cd "$1" && pwd)
checker=$source_dir/scripts/check-format.sh

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# Makes a fresh tree under the scratch folder, with the repository's
# .clang-format, a formatted source file and a formatted header; prints
# its path.
new_tree() {
    local tree
    tree=$(mktemp -d "$scratch/tree.XXXXXX")
    cp "$source_dir/.clang-format" "$tree/"
    mkdir "$tree/core"
    printf 'int Twice(int Value)\n{\n    return 2 * Value;\n}\n' >"$tree/core/twice.cpp"
    printf '#pragma once\n\nint Twice(int Value);\n' >"$tree/core/twice.h"
    echo "$tree"
}

# check NAME TREE STATUS LISTED...: the checker run on TREE exits with
# STATUS and lists exactly the files LISTED (none for a clean tree).
check() {
    local name=$1 tree=$2 expected=$3
    shift 3
    local got=0 listed wanted
    "$checker" "$tree" >"$scratch/out" 2>"$scratch/err" || got=$?
    listed=$(sed -n 's/^  //p' "$scratch/err")
    wanted=$(printf '%s\n' "$@" | sed '/^$/d')
    if [ "$got" -eq "$expected" ] && [ "$listed" = "$wanted" ]; then
        echo "ok: $name"
    else
        echo "FAILED: $name: exit $got (expected $expected), listed [$listed] (expected [$wanted])" >&2
        sed 's/^/    /' "$scratch/err" >&2
        failures=$((failures + 1))
    fi
}

tree=$(new_tree)
check "a formatted tree passes" "$tree" 0

tree=$(new_tree)
printf 'int Twice(int Value) { return 2*Value; }\n' >"$tree/core/twice.cpp"
printf '#pragma once\nint  Half(int Value);\n' >"$tree/core/half.h"
check "every misformatted file is listed, sorted, the formatted one not" "$tree" 1 core/half.h core/twice.cpp

tree=$(new_tree)
printf 'int Twice(int Value)\n{\n  return 2 * Value;\n}\n' >"$tree/core/twice.cpp"
check "an indentation of two spaces is not the style's four" "$tree" 1 core/twice.cpp

tree=$(new_tree)
mkdir -p "$tree/build/default"
printf 'int  Generated ;\n' >"$tree/build/default/moc.cpp"
check "the build folder is not checked outside git" "$tree" 0

tree=$(new_tree)
git -C "$tree" init -q
printf 'build/\n' >"$tree/.gitignore"
git -C "$tree" add .
mkdir -p "$tree/build" "$tree/ui"
printf 'int  Generated ;\n' >"$tree/build/moc.cpp"
printf 'int  Untracked ;\n' >"$tree/ui/new.cpp"
check "in git: ignored files skipped, new untracked ones checked" "$tree" 1 ui/new.cpp

tree=$(new_tree)
rm "$tree/.clang-format"
check "a tree without .clang-format is refused" "$tree" 2

[ $failures -eq 0 ] || { echo "check-format: $failures case(s) failed" >&2; exit 1; }
echo "check-format: every case passed"
