#!/usr/bin/env bash
# Configures and builds one preset (default: debug).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=${1:-debug}
cd "$root"
[ -f "build/$preset/build.ninja" ] || cmake --preset "$preset" >/dev/null
# One job a core; HOUSIE_BUILD_JOBS caps it on a machine shared with other work.
jobs=${HOUSIE_BUILD_JOBS:-$(nproc)}
cmake --build --preset "$preset" -j"$jobs"
