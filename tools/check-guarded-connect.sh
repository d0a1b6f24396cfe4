#!/usr/bin/env bash
# Fails when code of the library's or the application's windows connects a signal to a lambda
# with a plain connect: a lambda slot runs our code from Qt's frames, so it goes through
# GuardedConnect (platform/gui/GuardedCall.h), which stops an exception at the slot. A slot
# that is a member function guards its own body and is not looked at.
# Checks the tree at $1, the repository by default.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"
dirs=()
for d in app unit/gui unit/report; do
  [[ -d $d ]] && dirs+=("$d")
done
((${#dirs[@]})) || { echo "guarded connect: nothing to check"; exit 0; }
hits=$(find "${dirs[@]}" \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z | xargs -0 perl -0777 -ne '
  s{(^|[ \t])//[^\n]*}{$1}gm;    # comments, keeping the line count
  while (/(?<![\w>.])(?:QObject::)?connect\s*(\((?:[^()]++|(?1))*\))/g) {
    my ($args, $at) = ($1, $-[0]);
    next unless $args =~ /\[[^\[\]]*\]\s*(?:\([^()]*\)\s*)?(?:mutable\s*)?\{/;
    my $line = 1 + (substr($_, 0, $at) =~ tr/\n//);
    print "$ARGV:$line\n";
  }' || true)
if [[ -n $hits ]]; then
  echo "guarded connect: a lambda slot connected without GuardedConnect:"
  echo "$hits"
  exit 1
fi
echo "guarded connect: every lambda slot goes through GuardedConnect"
