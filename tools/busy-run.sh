#!/usr/bin/env bash
# Runs the built test suites on a machine with every core busy, to find tests that depend on
# timing. Not part of the test command and not run by CI: run it by hand after a build.
#
#   tools/busy-run.sh [runs] [build dirs...]
#
# runs        how often each suite runs (default 3)
# build dirs  built trees with tests (default: build and build-asan beside this folder)
#
# One busy loop per CPU runs for the whole time and ctest runs at -j twice the CPUs. The loops
# stop however the script ends. Each ctest output is kept in the log folder that the summary
# names; the summary lists the failed tests of each run, and the script fails when any did.
#
# Environment: KV_BUSY_LOOPS (busy loops, default the CPU count), KV_BUSY_JOBS (ctest -j,
# default twice the CPU count), KV_BUSY_CTEST_ARGS (more ctest options, e.g. "-R Popup"),
# KV_BUSY_LOGS (log folder, default a new one under /tmp). KV_TEST_PG and the like pass through.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cpus=$(nproc)
runs=${1:-3}
shift || true
dirs=("$@")
[ ${#dirs[@]} -gt 0 ] || dirs=("$root/build" "$root/build-asan")
loops=${KV_BUSY_LOOPS:-$cpus}
jobs=${KV_BUSY_JOBS:-$((2 * cpus))}
read -r -a extra <<<"${KV_BUSY_CTEST_ARGS:-}"

case $runs in
  '' | *[!0-9]*)
    echo "usage: $0 [runs] [build dirs...]" >&2
    exit 2
    ;;
esac
for d in "${dirs[@]}"; do
  [ -f "$d/CTestTestfile.cmake" ] || {
    echo "busy-run: $d holds no built tests" >&2
    exit 2
  }
done
logs=${KV_BUSY_LOGS:-$(mktemp -d /tmp/busy-run.XXXXXX)}
mkdir -p "$logs"

busy=()
stop_busy() {
  if [ ${#busy[@]} -gt 0 ]; then
    kill "${busy[@]}" 2>/dev/null || true
    wait "${busy[@]}" 2>/dev/null || true
  fi
  busy=()
}
trap stop_busy EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
for ((i = 0; i < loops; i++)); do
  bash -c 'while :; do :; done' &
  busy+=($!)
done
echo "busy-run: $loops busy loops, ctest -j $jobs, $runs run(s) of ${#dirs[@]} suite(s); logs in $logs"

export QT_QPA_PLATFORM=offscreen
summary=()
failures=0
start_all=$(date +%s)
for ((r = 1; r <= runs; r++)); do
  for d in "${dirs[@]}"; do
    name=$(basename "$d")
    log="$logs/run$r-$name.log"
    t0=$(date +%s)
    set +e
    ctest --test-dir "$d" -j "$jobs" --output-on-failure --no-tests=error "${extra[@]}" >"$log" 2>&1
    rc=$?
    set -e
    secs=$(($(date +%s) - t0))
    # ctest's closing list: "  12 - tst_Name (Failed)".
    failed=$(sed -n '/^The following tests FAILED:/,$p' "$log" \
      | sed -n 's/^[[:space:]]*[0-9]* - \(.*\)$/\1/p' | paste -sd ';' - | sed 's/;/; /g')
    if [ "$rc" -eq 0 ]; then
      line="run $r $name: passed (${secs} s)"
    else
      failures=$((failures + 1))
      line="run $r $name: FAILED (${secs} s): ${failed:-ctest exit code $rc, see $log}"
    fi
    echo "busy-run: $line"
    summary+=("$line")
  done
done

echo
echo "busy-run summary ($loops busy loops, ctest -j $jobs, $(($(date +%s) - start_all)) s in all, logs in $logs):"
printf '  %s\n' "${summary[@]}"
if [ "$failures" -gt 0 ]; then
  echo "busy-run: $failures of $((runs * ${#dirs[@]})) suite runs failed"
  exit 1
fi
echo "busy-run: every suite run passed"
