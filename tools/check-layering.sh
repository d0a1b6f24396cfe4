#!/usr/bin/env bash
# Fails when non-visual code includes a header of a visual library: the core folders link QtCore
# only, so that documents, settings and calculations build and test without a display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
core_dirs=(platform/core platform/data unit/core app/core)
pattern='^\s*#\s*include\s*[<"](gui/|report/|Qt(Gui|Widgets|PrintSupport)/|Q(Widget|Application|GuiApplication|Painter|Image|Pixmap|Font|Color|Printer)\b)'
cd "$root"
if hits=$(grep -rnE "$pattern" "${core_dirs[@]}" --include='*.cpp' --include='*.h'); then
  echo "layering: non-visual code includes visual headers:"
  echo "$hits"
  exit 1
fi
echo "layering: core folders include no visual header"
