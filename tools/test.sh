#!/usr/bin/env bash
# Builds and runs every test: the normal build, the sanitizer build and a short fuzzing run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
"$root/tools/check-layering.sh"
"$root/tools/check-format.sh"
"$root/tools/check-guarded-connect.sh"
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
log=$(mktemp)
# A private PostgreSQL server for the database tests of both builds; its connection string goes
# to them in KV_TEST_PG. Stopped (and its folder removed) however the run ends.
pgdir=$(mktemp -d)
chmod 755 "$pgdir"
trap '"$root/tools/pg-test-server.sh" stop "$pgdir/server"; rm -rf "$pgdir"; rm -f "$log"; "$root/tools/cups.sh" stop' EXIT
KV_TEST_PG=$("$root/tools/pg-test-server.sh" start "$pgdir/server")
export KV_TEST_PG
# A real print queue for the printing test; the cupsd started here stops again at the end.
"$root/tools/cups.sh" start

run_suite() {   # build dir, cmake options...
  local dir=$1
  shift
  cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --no-tests=error | tee -a "$log"
}

run_suite "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_TESTS=ON -DKV_BENCH=ON
run_suite "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON -DKV_TESTS=ON -DKV_BENCH=OFF
"$root/tools/fuzz.sh" "${KV_FUZZ_SECONDS:-20}" | tee -a "$log"

# One closing line over both builds and the fuzzers.
read -r passed failed < <(awk '
  /tests passed, [0-9]+ tests failed out of/ { total += $NF; failed += $4 }
  /^fuzz: .* ran .* clean$/ { total += 1 }
  END { print total - failed, failed }' "$log")
echo "tests: $passed passed, $failed failed"
