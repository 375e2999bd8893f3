#!/usr/bin/env bash
# Every tool answers --help and -h on standard output with status 0, showing its defaults.
# Usage: help-test.sh TOOL EXPECTED-TEXT [TOOL EXPECTED-TEXT ...]
set -euo pipefail
while [ $# -ge 2 ]; do
    tool=$1 expected=$2
    shift 2
    [ -x "$tool" ] || continue  # a benchmark not built in this preset
    for flag in --help -h; do
        out=$("$tool" "$flag")
        grep -qF -- "$expected" <<<"$out" || { echo "$tool $flag lacks: $expected"; echo "$out"; exit 1; }
    done
done
echo "help: ok"
