#!/usr/bin/env bash
# Runs one libFuzzer target for a few seconds from its kept seeds, which stay read only: new
# units go to a temporary folder. Prints the executions, or the end of the log on a finding.
# Usage: scripts/fuzz-run.sh TARGET SECONDS
# Sourced, it only defines
#   fuzz_seeds TARGET       the folder of kept seed inputs for TARGET (empty when none)

# fuzz/<folder>/corpus/<name without "housie-fuzz-">/, or fuzz/<folder>/corpus/ itself when
# the folder has one target; <folder> is the one the target is built in.
fuzz_seeds() {
    local target=$1 name folder
    name=$(basename "$target")
    folder=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/fuzz/$(basename "$(dirname "$target")")/corpus
    if [ -d "$folder/${name#housie-fuzz-}" ]; then
        echo "$folder/${name#housie-fuzz-}"
    elif [ -d "$folder" ] && [ -n "$(find "$folder" -maxdepth 1 -type f -print -quit)" ]; then
        echo "$folder"
    fi
}

if [[ "${BASH_SOURCE[0]}" == "$0" ]]; then
    set -euo pipefail
    target=$1
    seconds=$2
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    mkdir "$work/new"
    seeds=$(fuzz_seeds "$target")
    if ! (cd "$work" && "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
            -print_final_stats=1 "$work/new" $seeds >"$work/log" 2>&1); then
        tail -n 60 "$work/log"
        exit 1
    fi
    grep -E "stat::number_of_executed_units|Done" "$work/log" | tail -n 2
fi
