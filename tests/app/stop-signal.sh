#!/usr/bin/env bash
# SIGTERM ends a running headless client within a second with status 0; a log line says why.
set -euo pipefail
housie=$1
work=$(mktemp -d)
trap 'kill -9 "${pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
"$housie" --headless --seconds 30 --log "$work/out.log" --data-dir "$work/data" \
    --base-url http://127.0.0.1:9/housie-api/public/ --socket-url http://127.0.0.1:9 2>/dev/null &
pid=$!
# Wait (at most 20 s) until the menu runs.
for _ in $(seq 200); do
    grep -q 'Scene loaded: MainMenuScene' "$work/out.log" 2>/dev/null && break
    sleep 0.1
done
grep -q 'Scene loaded: MainMenuScene' "$work/out.log"
start=$(date +%s%N)
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
pid=
echo "exit status $status after ${elapsed_ms} ms"
[ "$status" -eq 0 ]
[ "$elapsed_ms" -lt 1000 ]
grep -q '^Stopping: SIGTERM$' "$work/out.log"
echo "stop signal: ok"
