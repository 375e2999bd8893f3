#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz") and runs each one briefly from its kept seeds.
# The asan tree runs the same as CTests (label fuzz).
# Usage:
#   scripts/fuzz-smoke.sh [seconds per target, default 20]
set -euo pipefail
seconds=${1:-20}
source "$(dirname "$0")/fuzz-targets.sh"
status=0
while IFS= read -r target; do
    echo "== $(basename "$target"): ${seconds}s"
    "$root/scripts/fuzz-run.sh" "$target" "$seconds" || status=1
done < <(fuzz_targets)
exit $status
