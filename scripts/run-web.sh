#!/usr/bin/env bash
# The client in a phone's browser: installs what is missing, builds the web page (the `web`
# preset), starts the reference server serving it on every interface, and prints the address
# to open on a phone on the same network. Then one autoplayed game in Chromium as a phone
# (headless when there is no display), which leaves its transcript, the screenshots and a
# contact sheet of the key screens in out/web/. With a terminal the server keeps serving the
# phone until Ctrl-C.
# HOUSIE_HTTP_PORT / HOUSIE_SOCKET_PORT (default 8080 / 3000) and HOUSIE_TIME_SCALE (0.25)
# as for the server.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" web
page="$root/build/web/page"
[ -f "$page/index.html" ] || { echo "the web build left no page in $page"; exit 1; }

out="$root/out/web"
rm -rf "$out"
mkdir -p "$out/server-data"
export HOUSIE_HOST=0.0.0.0
export HOUSIE_HTTP_PORT="${HOUSIE_HTTP_PORT:-8080}" HOUSIE_SOCKET_PORT="${HOUSIE_SOCKET_PORT:-3000}"
export HOUSIE_DATA_DIR="$out/server-data" HOUSIE_WEB_DIR="$page"
scale="${HOUSIE_TIME_SCALE:-0.25}"
export HOUSIE_TIME_SCALE="$scale"
# The countdown covers the page's start, the registration and the sponsors (~25 s).
export HOUSIE_COUNTDOWN="${HOUSIE_COUNTDOWN:-$(awk -v s="$scale" 'BEGIN { c = int(25 / s + 0.5); print (c < 30 ? 30 : c) }')}"
node "$root/scripts/devserver.js" >"$out/server.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT
for _ in $(seq 1 200); do
    grep -q 'devserver ready' "$out/server.log" 2>/dev/null && break
    kill -0 "$server" 2>/dev/null || { cat "$out/server.log"; exit 1; }
    sleep 0.1
done
grep -q 'devserver ready' "$out/server.log" || { echo "the reference server did not start:"; cat "$out/server.log"; exit 1; }

echo "web page: http://127.0.0.1:$HOUSIE_HTTP_PORT/play/ (game clock x$scale)"
for address in $(hostname -I 2>/dev/null); do
    case "$address" in
        *:*) continue ;;  # a phone types an IPv4 address more easily
    esac
    echo "on a phone on the same network: http://$address:$HOUSIE_HTTP_PORT/play/"
done

browser=(node "$root/tests/browser/play-game.mjs" --server "http://127.0.0.1:$HOUSIE_HTTP_PORT/play/" --work "$out")
if [ -n "${DISPLAY:-}" ] && [ -z "${HOUSIE_HEADLESS:-}" ]; then
    browser+=(--headed)
fi
start=$(date +%s)
"${browser[@]}" "$@"
echo "wall time: $(($(date +%s) - start)) s"
echo "transcript: $out/transcript.log"
if [ -t 0 ]; then
    echo "serving the page until Ctrl-C"
    wait "$server" || true
fi
