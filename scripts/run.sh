#!/usr/bin/env bash
# The main job: installs what is missing, builds, starts the reference server and runs the
# client against it. With no display the client runs headless and leaves a transcript (the
# debug log) and screenshots in out/run/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" release

out="$root/out/run"
rm -rf "$out"
mkdir -p "$out/screenshots" "$out/client-data" "$out/server-data"

export HOUSIE_HOST=127.0.0.1
export HOUSIE_DATA_DIR="$out/server-data"
export HOUSIE_TIME_SCALE="${HOUSIE_TIME_SCALE:-0.25}"
(cd "$root/devserver" && exec npm start --silent) >"$out/server.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT

for _ in $(seq 1 100); do
    grep -q 'devserver ready' "$out/server.log" 2>/dev/null && break
    kill -0 "$server" 2>/dev/null || { cat "$out/server.log"; exit 1; }
    sleep 0.1
done

client=("$root/build/release/src/app/housie" --data-dir "$out/client-data" --log "$out/transcript.log")
if [ -z "${DISPLAY:-}" ] || [ -n "${HOUSIE_HEADLESS:-}" ]; then
    "${client[@]}" --headless --autoplay --seconds "${HOUSIE_SECONDS:-90}" --screenshots "$out/screenshots" "$@"
    echo "transcript: $out/transcript.log"
    echo "screenshots: $out/screenshots ($(ls "$out/screenshots" | wc -l) files)"
else
    "${client[@]}" "$@"
fi
