#!/usr/bin/env bash
# check-man.sh GROFF PAGE LANGUAGE: the manual page in LANGUAGE (en or fr)
# renders with no warning, its text names the program's two messages
# exactly as the program shows them, and it lists the program's options
# and the chief ones of Qt's under that language's headings.
set -euo pipefail
groff=$1
page=$2
language=$3
export LC_ALL=C.UTF-8

warnings=$("$groff" -man -ww -z "$page" 2>&1)
if [ -n "$warnings" ]; then
    echo "groff warns:" >&2
    echo "$warnings" >&2
    exit 1
fi
if command -v man >/dev/null; then
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
        echo "man warns:" >&2
        echo "$warnings" >&2
        exit 1
    fi
fi

text=$("$groff" -man -Tutf8 -P-cbou "$page" 2>/dev/null)
case $language in
    en) headings=("NAME" "OPTIONS" "EXIT STATUS" "ENVIRONMENT" "SEE ALSO")
        values=("-platform name" "-display name") ;;
    fr) headings=("NOM" "OPTIONS" "CODE DE RETOUR" "ENVIRONNEMENT" "VOIR AUSSI")
        values=("-platform nom" "-display nom") ;;
    *) echo "no such language: $language" >&2; exit 2 ;;
esac
status=0
for wanted in \
    "' n'est pas une valeur entière correcte." \
    "Opération en virgule flottante incorrecte." \
    "Décompose!" "Efface" "Quitte" "0x" \
    "-h, --help" "-v, --version" "${headings[@]}" "${values[@]}"; do
    if ! grep -qF -- "$wanted" <<<"$text"; then
        echo "the page lacks: $wanted" >&2
        status=1
    fi
done
exit $status
