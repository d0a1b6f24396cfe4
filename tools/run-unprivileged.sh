#!/bin/sh
# Runs a test program as an ordinary user (nobody) when the tests run as root, who passes every
# permission check; run by anyone else, it runs the program as it is.
#
#   tools/run-unprivileged.sh PROGRAM [ARGUMENTS...]
#
# That user may not be able to enter the checkout (a clone in root's private home folder), so
# the program runs from a copy in a fresh folder of that user's own, with its temporary files
# there too. The leak checker's suppressions file, when LSAN_OPTIONS names one, is copied
# beside it. The folder goes when the program ends.
set -eu
if [ "$(id -u)" != 0 ]; then
  exec "$@"
fi
user=nobody
group=$(id -gn "$user")
program=$1
shift

dir=$(mktemp -d /tmp/kv-unprivileged.XXXXXX)
trap 'rm -rf "$dir"' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
mkdir "$dir/tmp"
copy="$dir/$(basename "$program")"
cp "$program" "$copy"
chmod 0500 "$copy"

lsan=${LSAN_OPTIONS:-}
case $lsan in
  *"suppressions='"*)
    before=${lsan%%"suppressions='"*}
    after=${lsan#*"suppressions='"}
    cp "${after%%"'"*}" "$dir/lsan.supp"
    lsan="${before}suppressions='$dir/lsan.supp'${after#*"'"}"
    ;;
esac
chown -R "$user:$group" "$dir"

# Started in the copy's folder: the working folder of the caller may be closed to that user.
# The caller's runtime folder is not that user's either.
cd "$dir"
status=0
runuser -u "$user" -- env -u XDG_RUNTIME_DIR TMPDIR="$dir/tmp" LSAN_OPTIONS="$lsan" \
  "$copy" "$@" || status=$?
exit "$status"
