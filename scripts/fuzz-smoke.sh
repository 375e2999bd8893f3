#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz") and runs each one briefly. Usage:
#   scripts/fuzz-smoke.sh [seconds per target, default 20]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
"$root/scripts/install-deps.sh"
cd "$root"
[ -f build/fuzz/build.ninja ] || cmake --preset fuzz >/dev/null
# Only the fuzz folders: the rest of the tree is built and tested by the other presets.
targets=()
for dir in fuzz/*/; do
    [ -f "$dir/CMakeLists.txt" ] && targets+=("${dir%/}/all")
done
cmake --build build/fuzz -j"$(nproc)" --target "${targets[@]}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
while IFS= read -r target; do
    name=$(basename "$target")
    mkdir -p "$work/$name"
    # Seed inputs, if the target's folder keeps them in corpus/ (read only: new units go
    # to the first, temporary folder).
    seeds=$root/fuzz/$(basename "$(dirname "$target")")/corpus
    [ -d "$seeds" ] || seeds=
    echo "== $name: ${seconds}s"
    if ! (cd "$work" && "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
            -print_final_stats=1 "$work/$name" $seeds >"$work/$name.log" 2>&1); then
        tail -n 60 "$work/$name.log"
        status=1
    else
        grep -E "stat::number_of_executed_units|Done" "$work/$name.log" | tail -n 2
    fi
done < <(find "$root/build/fuzz/fuzz" -type f -name 'housie-fuzz-*' -perm -u+x | sort)
exit $status
