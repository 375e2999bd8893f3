#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz") and runs each one briefly from its kept seeds.
# Usage:
#   scripts/fuzz-smoke.sh [seconds per target, default 20]
set -euo pipefail
seconds=${1:-20}
source "$(dirname "$0")/fuzz-targets.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
while IFS= read -r target; do
    name=$(basename "$target")
    mkdir -p "$work/$name"
    # The kept seeds are read only: new units go to the first, temporary folder.
    seeds=$(fuzz_seeds "$target")
    echo "== $name: ${seconds}s"
    if ! (cd "$work" && "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
            -print_final_stats=1 "$work/$name" $seeds >"$work/$name.log" 2>&1); then
        tail -n 60 "$work/$name.log"
        status=1
    else
        grep -E "stat::number_of_executed_units|Done" "$work/$name.log" | tail -n 2
    fi
done < <(fuzz_targets)
exit $status
