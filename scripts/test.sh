#!/usr/bin/env bash
# Installs what is missing, builds, and runs the tests of one preset (default: debug).
# Usage: scripts/test.sh [preset [ctest label]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=${1:-debug}
label=${2:-}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$preset"
cd "$root"
ctest --preset "$preset" ${label:+-L "$label"}
