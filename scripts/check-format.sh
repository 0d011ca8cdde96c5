#!/usr/bin/env bash
# Checks that every C++ file of the tree is laid out as the repository's
# .clang-format says, with clang-format 14 (Debian 12's; another version
# lays some constructs out differently, so it is refused rather than
# trusted).
#
#   scripts/check-format.sh [SOURCE_DIR]
#
# SOURCE_DIR defaults to the tree this script is in. The files are those
# git tracks there (and any new file git does not ignore); outside a git
# checkout, every .cpp and .h file under it but build/. Changes nothing:
# exits 1 with the list of files clang-format would change and the command
# that formats them, 0 when there are none.
set -euo pipefail

source_dir=$(cd "${1:-$(dirname "$0")/..}" && pwd)
cd "$source_dir"
[ -f .clang-format ] || { echo "check-format: no .clang-format in $source_dir" >&2; exit 2; }

formatter=
for candidate in clang-format-14 clang-format; do
    if command -v "$candidate" >/dev/null &&
        "$candidate" --version | grep -qE 'clang-format version 14\.'; then
        formatter=$candidate
        break
    fi
done
if [ -z "$formatter" ]; then
    echo "check-format: clang-format 14 not found (scripts/setup.sh --test installs it)" >&2
    exit 2
fi

files=()
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' | LC_ALL=C sort -u)
else
    mapfile -t files < <(find . -path ./build -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print |
        sed 's|^\./||' | LC_ALL=C sort)
fi

# One clang-format a file, as many at once as there are cores; each prints
# its file's name when the file would change. A tracked file deleted in the
# work tree is no longer there to check.
export formatter
mapfile -t unformatted < <(printf '%s\0' "${files[@]}" |
    xargs -0 -r -n 1 -P "$(nproc)" sh -c \
        '[ ! -f "$1" ] || "$formatter" --style=file --fallback-style=none "$1" | cmp -s - "$1" || echo "$1"' sh |
    LC_ALL=C sort)

if [ ${#unformatted[@]} -gt 0 ]; then
    echo "check-format: ${#unformatted[@]} of ${#files[@]} files are not formatted as .clang-format says:" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    echo "format them with: $formatter -i ${unformatted[*]}" >&2
    exit 1
fi
echo "check-format: the ${#files[@]} C++ files are formatted ($("$formatter" --version | sed 's/.*version //'))"
