#!/usr/bin/env bash
# Prints the window's robustness figures: the million-character paste, the
# resident memory over 10 000 decompositions, and a valgrind run of the
# window test (no leak of ours may show as "definitely lost").
#
#   tests/ui/measure.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: measure.sh BUILD_DIR}
cmake --build "$build" --target ui_window_probe ui_tform1_test
export QT_QPA_PLATFORM=offscreen
"$build/tests/ui/ui_window_probe"
# How long the report of a long paste takes to open its details.
cmake --build "$build" --target ui_report_probe
"$build/tests/ui/ui_report_probe"
if command -v valgrind >/dev/null 2>&1; then
    valgrind --leak-check=full --errors-for-leak-kinds=definite --error-exitcode=3 \
        --num-callers=30 "$build/tests/ui/ui_tform1_test" 2>&1 |
        grep -E 'definitely lost|indirectly lost|ERROR SUMMARY|Totals'
else
    echo "valgrind not found: leak check skipped"
fi
