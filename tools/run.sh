#!/usr/bin/env bash
# Builds the program and starts it. It builds in a folder of its own ("build-run"), so the test
# command's "build" keeps its tests and benchmarks.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
cmake -S "$root" -B "$root/build-run" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_TESTS=OFF -DKV_BENCH=OFF >/dev/null
cmake --build "$root/build-run" --target kavrel
exec "$root/build-run/kavrel/kavrel" "$@"
