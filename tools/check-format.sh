#!/usr/bin/env bash
# Fails when a C++ source of the tree differs from the repository's .clang-format. Prints the
# places; `tools/check-format.sh --fix` formats them instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
fix=0
[[ ${1:-} == --fix ]] && fix=1
command -v clang-format >/dev/null || { echo "format: clang-format is not installed (tools/setup.sh)"; exit 1; }
mapfile -d '' files < <(find app unit platform tests bench fuzz tools \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if ((fix)); then
  clang-format -i "${files[@]}"
  echo "format: ${#files[@]} files formatted"
  exit 0
fi
if ! out=$(clang-format --dry-run -Werror "${files[@]}" 2>&1); then
  echo "$out" | grep -E '^[^ ].*: (error|warning):' || echo "$out"
  echo "format: the files above differ from .clang-format (tools/check-format.sh --fix formats them)"
  exit 1
fi
echo "format: ${#files[@]} files as .clang-format has them"
