#!/usr/bin/env bash
# Installs every Debian package that the build, the program and the tests need.
# Quick when everything is there already: apt runs only for missing packages.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mapfile -t wanted < <(grep -vE '^\s*(#|$)' "$here/packages.txt")
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The tests run the program under an English and a Czech desktop language (the documents' code
# page, a decimal comma in the C library too): make both locales exist.
for loc in en_US cs_CZ; do
  if ! locale -a 2>/dev/null | grep -qix "${loc}\.utf-\?8"; then
    echo "setup: generating the locale $loc.UTF-8"
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    $sudo_cmd localedef -i "$loc" -f UTF-8 "$loc.UTF-8"
  fi
done
