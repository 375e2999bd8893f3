#!/usr/bin/env bash
# The main job: installs what is missing, builds, starts the reference server and lets the
# client play one whole game against it by itself (in a window when there is a display,
# headless otherwise): splash, registration, sponsors, the game, the winners, back to the
# menu, then it exits and prints what it did. It leaves the transcript (the debug log), the
# screenshots and a contact sheet of the key screens in out/run/.
# Extra arguments go to the client (e.g. --games 2); HOUSIE_TIME_SCALE speeds the game up.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" release

out="$root/out/run"
rm -rf "$out"
mkdir -p "$out/screenshots" "$out/client-data" "$out/server-data"

export HOUSIE_HOST=127.0.0.1
export HOUSIE_HTTP_PORT=0 HOUSIE_SOCKET_PORT=0
export HOUSIE_DATA_DIR="$out/server-data"
scale="${HOUSIE_TIME_SCALE:-0.25}"
export HOUSIE_TIME_SCALE="$scale"
# The countdown covers the ~12 s the client spends on the menu and the sponsors.
export HOUSIE_COUNTDOWN="${HOUSIE_COUNTDOWN:-$(awk -v s="$scale" 'BEGIN { c = int(20 / s + 0.5); print (c < 30 ? 30 : c) }')}"
# The server writes its log itself, readable by its owner only: it holds the one-time codes.
# Standard output only repeats the ready line; a failure to start shows on standard error.
HOUSIE_LOG_FILE="$out/server.log" node "$root/scripts/devserver.js" >/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT

ready=""
for _ in $(seq 1 200); do
    ready=$(grep -m1 'devserver ready' "$out/server.log" 2>/dev/null || true)
    [ -n "$ready" ] && break
    kill -0 "$server" 2>/dev/null || { cat "$out/server.log"; exit 1; }
    sleep 0.1
done
[ -n "$ready" ] || { echo "the reference server did not start:"; cat "$out/server.log"; exit 1; }
base_url=$(sed -E 's/.*REST ([^ ]+).*/\1/' <<<"$ready")
socket_url=$(sed -E 's/.*Socket\.IO ([^ ]+).*/\1/' <<<"$ready")
echo "reference server: $base_url (game clock x$scale)"

client=("$root/build/release/src/app/housie" --base-url "$base_url" --socket-url "$socket_url"
    --data-dir "$out/client-data" --log "$out/transcript.log" --screenshots "$out/screenshots"
    --autoplay --games 1 --seconds "${HOUSIE_SECONDS:-600}")
if [ -z "${DISPLAY:-}" ] || [ -n "${HOUSIE_HEADLESS:-}" ]; then
    client+=(--headless)
fi
start=$(date +%s)
"${client[@]}" "$@" 2>/dev/null
echo "wall time: $(($(date +%s) - start)) s"
echo "transcript: $out/transcript.log"
