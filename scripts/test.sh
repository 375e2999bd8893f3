#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test of one preset (default: debug).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=${1:-debug}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$preset"
cd "$root"
ctest --preset "$preset"
