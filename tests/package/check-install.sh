#!/usr/bin/env bash
# check-install.sh BUILD_DIR EXPECTED_FILES PREFIX ICON_DIR APP_ID
#
# Installs BUILD_DIR under the scratch PREFIX with cmake --install and checks
# that it holds exactly the files listed in EXPECTED_FILES (one path a line,
# relative to the prefix), that the program is executable, that the theme
# icons are the committed ones, and that the desktop entry names the
# installed icon and program.
set -euo pipefail
build=$1
expected=$2
prefix=$3
icons=$4
app_id=$5

rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

status=0
missing=$(comm -23 <(sort "$expected") <(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort))
extra=$(comm -13 <(sort "$expected") <(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort))
if [ -n "$missing" ]; then
    echo "missing from the install:" >&2; echo "$missing" >&2; status=1
fi
if [ -n "$extra" ]; then
    echo "installed but not expected:" >&2; echo "$extra" >&2; status=1
fi

bin=$(grep '/quadrane$' "$expected" | grep -v '/doc/' | head -n 1)
[ -x "$prefix/$bin" ] || { echo "$bin is not executable" >&2; status=1; }

# Each size's icon is the committed PNG of that size.
while read -r path; do
    size=$(sed -E 's|.*/hicolor/([0-9]+x[0-9]+)/apps/.*|\1|' <<<"$path")
    if ! cmp -s "$prefix/$path" "$icons/$size/quadrane.png"; then
        echo "$path differs from $icons/$size/quadrane.png" >&2; status=1
    fi
done < <(grep '/hicolor/' "$expected")

desktop=$(grep '/applications/' "$expected")
grep -qx "Icon=$app_id" "$prefix/$desktop" || { echo "desktop entry: Icon is not $app_id" >&2; status=1; }
grep -qx "Exec=quadrane" "$prefix/$desktop" || { echo "desktop entry: Exec is not quadrane" >&2; status=1; }

[ $status -eq 0 ] && echo "install tree holds the $(wc -l <"$expected") expected files"
exit $status
