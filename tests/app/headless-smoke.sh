#!/usr/bin/env bash
# The headless client starts in the splash scene, moves to the main menu and quits on time.
set -euo pipefail
housie=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A closed port: the backend is unreachable, which the client must survive.
"$housie" --headless --seconds 2 --log "$work/out.log" --data-dir "$work/data" \
    --base-url http://127.0.0.1:9/housie-api/public/ --socket-url http://127.0.0.1:9 2>/dev/null
grep -n 'Scene loaded: ' "$work/out.log" >"$work/scenes"
diff <(cut -d: -f2- "$work/scenes") <(printf 'Scene loaded: SplashScreen\nScene loaded: MainMenuScene\n')
grep -q '^#### GET VERSION : $' "$work/out.log"
"$housie" --help | grep -q -- '--base-url URL'
if "$housie" --no-such-flag 2>"$work/err"; then exit 1; fi
grep -q 'unknown flag --no-such-flag' "$work/err"
echo "headless smoke: ok"
