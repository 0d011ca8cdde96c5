#!/usr/bin/env bash
# check-release.sh CHANGELOG METAINFO VERSION MAN_PAGE...
#
# The latest changelog entry is the release everything else states: it is
# for VERSION, the metainfo's release and every manual page carry its date,
# and the metainfo's release notes are its items, in order.
set -euo pipefail
changelog=$1
metainfo=$2
version=$3
shift 3
export LC_ALL=C.UTF-8
status=0
fail() { echo "check-release: $*" >&2; status=1; }

head=$(head -n 1 "$changelog")
[[ $head == "quadrane ($version-"* ]] || fail "the latest entry is '$head', not for $version"

# The entry ends at its first trailer line.
entry=$(awk '/^ -- /{ print; exit } { print }' "$changelog")
date_text=$(sed -n 's/^ -- .*  //p' <<<"$entry")
date=$(date -u -d "$date_text" +%F) || fail "no date in the trailer '$date_text'"

grep -qF "<release version=\"$version\" date=\"$date\">" "$metainfo" ||
    fail "the metainfo lacks the release $version of $date"
[ $# -gt 0 ] || fail "no manual page given"
for page in "$@"; do
    grep -q "^\.TH QUADRANE 1 \"$date\" \"Quadrane $version\"" "$page" ||
        fail "the manual page $page is not dated $date for $version"
done

# The items, each joined onto one line, against the notes' list items.
items=$(awk '/^  \* /{ if (item != "") print item; item = substr($0, 5); next }
             /^    +/{ sub(/^ +/, ""); item = item " " $0; next }
             { if (item != "") print item; item = "" }
             END { if (item != "") print item }' <<<"$entry")
notes=$(sed -n 's|^ *<li>\(.*\)</li>$|\1|p' "$metainfo" | sed "s/&amp;/\&/g; s/&lt;/</g; s/&gt;/>/g")
[ -n "$items" ] || fail "the latest entry has no items"
if [ "$items" != "$notes" ]; then
    fail "the release notes are not the changelog's items:"
    diff <(echo "$items") <(echo "$notes") >&2 || true
fi
[ $status -eq 0 ] && echo "release $version of $date: $(wc -l <<<"$items") notes, as in the changelog"
exit $status
