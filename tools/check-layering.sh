#!/usr/bin/env bash
# Fails when the libraries break their layering:
# - non-visual code includes a header of a visual library (the core folders link QtCore only, so
#   that documents, settings and calculations build and test without a display);
# - a library links one that comes after it in the order below (each links only those before it);
# - a control's part header (one in a "private" folder of a library) is included by anything but
#   its library's own source files: the build finds it for those alone, so a user of the library
#   that includes it, or a public header that passes it on, does not compile.
# Checks the tree at $1, the repository by default.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"
status=0

core_dirs=()
for d in platform/core platform/data unit/core app/core; do
  [[ -d $d ]] && core_dirs+=("$d")
done
pattern='^\s*#\s*include\s*[<"](gui/|report/|Qt(Gui|Widgets|PrintSupport)/|Q(Widget|Application|GuiApplication|Painter|Image|Pixmap|Font|Color|Printer)\b)'
if ((${#core_dirs[@]})) && hits=$(grep -rnE "$pattern" "${core_dirs[@]}" --include='*.cpp' --include='*.h'); then
  echo "layering: non-visual code includes visual headers:"
  echo "$hits"
  status=1
else
  echo "layering: core folders include no visual header"
fi

order=(kv_platform_core kv_platform_data kv_platform_gui kv_platform_report
  kv_unit_core kv_unit_gui kv_unit_report kv_app_core kv_app_gui)
rank() {
  local i
  for i in "${!order[@]}"; do
    [[ ${order[$i]} == "$1" ]] && { echo "$i"; return; }
  done
  echo -1
}
links_ok=1
# Each library call on one line: "kv_x_library(name DIR LINKS a b c)", "target_link_libraries(name ...)".
while read -r call; do
  read -ra words <<<"$(sed -E 's/[()]/ /g' <<<"$call")"
  name=${words[1]}
  lib_rank=$(rank "$name")
  if ((lib_rank < 0)); then
    echo "layering: library $name is not in the order of tools/check-layering.sh"
    links_ok=0
    continue
  fi
  for w in "${words[@]:2}"; do
    [[ $w == kv_* ]] || continue
    link_rank=$(rank "$w")
    if ((link_rank < 0 || link_rank >= lib_rank)); then
      echo "layering: $name links $w, which does not come before it"
      links_ok=0
    fi
  done
done < <(cat platform/CMakeLists.txt unit/CMakeLists.txt app/CMakeLists.txt 2>/dev/null | sed 's/#.*//' \
  | tr '\n' ' ' | grep -oE 'kv_(glob|tree)_library\([^)]*\)|target_link_libraries\(kv_[^)]*\)' || true)
if ((links_ok)); then
  echo "layering: each library links only the ones before it"
else
  status=1
fi

parts_ok=1
scan_dirs=()
for d in platform unit app tests bench fuzz tools; do
  [[ -d $d ]] && scan_dirs+=("$d")
done
# A part header belongs to the library folder it sits in (platform/gui, unit/gui, app/core...).
while read -r part; do
  lib=$(cut -d/ -f1-2 <<<"$part")
  name=$(basename "$part")
  # Fixtures under tests/data break the rules on purpose.
  while IFS=: read -r file line _; do
    [[ $file == tests/data/* ]] && continue
    [[ $file == "$lib"/* && ($file == *.cpp || $file == */private/*) ]] && continue
    echo "layering: $file:$line includes the part header $name of $lib"
    parts_ok=0
  done < <(grep -rnE "^\s*#\s*include\s*[<\"]([^\">]*/)?${name//./\\.}[\">]" "${scan_dirs[@]}" \
    --include='*.cpp' --include='*.h' | sort)
done < <(find "${scan_dirs[@]}" -path '*/private/*.h' -not -path 'tests/data/*' 2>/dev/null | sort)
if ((parts_ok)); then
  echo "layering: part headers are included by their own library's sources only"
else
  status=1
fi
exit $status
