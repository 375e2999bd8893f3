#!/usr/bin/env bash
# Configures and builds one preset (default: debug).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=${1:-debug}
cd "$root"
[ -f "build/$preset/build.ninja" ] || cmake --preset "$preset" >/dev/null
# At most six jobs: the machines running this are shared.
jobs=$(nproc); [ "$jobs" -le 6 ] || jobs=6
cmake --build --preset "$preset" -j"$jobs"
