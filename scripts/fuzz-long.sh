#!/usr/bin/env bash
# Fuzzes every libFuzzer target for a given number of executions (or until a time limit),
# in parallel jobs, starting from the kept seeds. New inputs and any crash go to
# out/fuzz-long/<target>/; one summary line per target at the end. Usage:
#   scripts/fuzz-long.sh [executions per target, default 10000000] [seconds per target,
#                        default 1200] [jobs per target, default 3] [target name filter]
set -euo pipefail
runs=${1:-10000000}
seconds=${2:-1200}
jobs=${3:-3}
filter=${4:-}
source "$(dirname "$0")/fuzz-targets.sh"
out=$root/out/fuzz-long
mkdir -p "$out"
status=0
summary=()
while IFS= read -r target; do
    name=$(basename "$target")
    [[ -z "$filter" || "$name" == *"$filter"* ]] || continue
    dir=$out/$name
    rm -rf "$dir/logs"
    mkdir -p "$dir/corpus" "$dir/crashes" "$dir/logs"
    seeds=$(fuzz_seeds "$target")
    echo "== $name: $runs executions or ${seconds}s, $jobs jobs"
    # Each job runs its share of the executions; all share one growing corpus.
    (cd "$dir/logs" && "$target" -jobs="$jobs" -workers="$jobs" -runs=$((runs / jobs)) \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$dir/crashes/" "$dir/corpus" $seeds >/dev/null 2>&1) || true
    executed=$(cat "$dir"/logs/fuzz-*.log | awk '/stat::number_of_executed_units/ {s += $2} END {print s + 0}')
    coverage=$(cat "$dir"/logs/fuzz-*.log | grep -oE 'cov: [0-9]+' | awk '{if ($2 > m) m = $2} END {print m + 0}')
    crashes=$(find "$dir/crashes" -type f | wc -l)
    line="$name: executions $executed, coverage $coverage edges, crashes $crashes"
    echo "$line"
    summary+=("$line")
    [ "$crashes" -eq 0 ] || status=1
done < <(fuzz_targets)
printf '%s\n' "${summary[@]}" | tee "$out/summary${filter:+-$filter}.txt"
exit $status
