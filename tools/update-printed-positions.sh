#!/usr/bin/env bash
# Writes the golden files of the printed word positions (tests/data/printedPositions) anew from
# the templates as they are now. Run it after changing a template on purpose, look at the diff
# of the golden files and commit them with the template.
#
#   tools/update-printed-positions.sh [build folder, default build]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cmake --build "$build" --target tst_PrintedPositions
QT_QPA_PLATFORM=offscreen KV_UPDATE_PRINTED_POSITIONS=1 "$build/tests/tst_PrintedPositions"
git -C "$root" status --short -- tests/data/printedPositions
