#!/usr/bin/env bash
# The headless client plays a whole game by itself against the reference server: it
# registers, looks itself up, joins the room as itself and sees the game end.
#   e2e-game.sh HOUSIE secrets   the server requires player secrets and committed tickets: the
#                                client keeps the secret it is issued (0600, never logged),
#                                sends its ticket with its join and is refused nothing;
#   e2e-game.sh HOUSIE plain     the server speaks only the documented protocol, issues no
#                                secret and asks for no ticket: the client plays as the
#                                documents say, stores none and sends the documented join.
set -euo pipefail
housie=$1
mode=${2:-secrets}
case "$mode" in
    secrets) require=1 ;;
    plain) require=0 ;;
    *) echo "usage: e2e-game.sh HOUSIE secrets|plain" >&2; exit 2 ;;
esac
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
server=
cleanup() {
    [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

HOUSIE_HOST=127.0.0.1 HOUSIE_HTTP_PORT=0 HOUSIE_SOCKET_PORT=0 HOUSIE_DATA_DIR="$work/server" \
    HOUSIE_TIME_SCALE=0.02 HOUSIE_REQUIRE_AUTH=$require HOUSIE_REQUIRE_TICKET=$require \
    node "$root/devserver/src/main.js" >"$work/server.log" 2>&1 &
server=$!
ready=
for _ in $(seq 1 200); do
    ready=$(grep -m1 '^housie devserver ready' "$work/server.log" || true)
    [ -n "$ready" ] && break
    kill -0 "$server" 2>/dev/null || { cat "$work/server.log"; exit 1; }
    sleep 0.05
done
[ -n "$ready" ] || { echo "the server did not start"; cat "$work/server.log"; exit 1; }
api=$(sed -E 's/.*REST ([^ ]+) .*/\1/' <<<"$ready")
sio=$(sed -E 's/.*Socket\.IO ([^ ]+)$/\1/' <<<"$ready")

"$housie" --headless --autoplay --seconds 25 --log "$work/client.log" --data-dir "$work/client" \
    --base-url "$api" --socket-url "$sio" >/dev/null 2>&1

fail() {
    echo "e2e game: $1"
    echo "--- client"; cut -c1-200 "$work/client.log" | tail -40
    echo "--- server"; tail -20 "$work/server.log"
    exit 1
}
grep -q '^#### GET USER DETAILS RESPONSE : {"error":"false"' "$work/client.log" || fail "the lookup was refused"
grep -q '^data : {"user_id":"1",' "$work/client.log" || fail "no join as the registered player"
grep -q '^#### showgameverscreen' "$work/client.log" || fail "the game never ended"
if [ "$mode" = secrets ]; then
    grep -q '^#### Player secret kept: .*(43 chars)$' "$work/client.log" || fail "no secret kept"
    secret=$(grep -o '"USER_SECRET_KEY": "[^"]*"' "$work/client/prefs.json" | cut -d'"' -f4)
    [ ${#secret} -eq 43 ] || fail "the secret is not in the preferences store"
    [ "$(stat -c %a "$work/client/prefs.json")" = 600 ] || fail "the preferences file is not 0600"
    if grep -q -- "$secret" "$work/client.log" "$work/server.log"; then fail "a log holds the secret"; fi
    # A join may miss a room that closed meanwhile; a refusal for want of the secret never happens.
    if grep -E 'not signed in|no secret of player|one-time code|ticket not committed' "$work/server.log" "$work/client.log"; then
        fail "the server refused the client"
    fi
    grep -q '^data : {"user_id":"1",.*"ticket":\[' "$work/client.log" || fail "the join carried no ticket"
    grep -q 'ticket of player 1 committed' "$work/server.log" || fail "the server kept no ticket"
else
    if grep -q 'Player secret' "$work/client.log"; then fail "a secret was kept from a server that issues none"; fi
    if grep -q 'USER_SECRET_KEY' "$work/client/prefs.json"; then fail "the preferences store holds a secret"; fi
    grep -q '^data : {"user_id":"1","room_id":"[0-9]*","room_no":"[0-9]*"}$' "$work/client.log" || fail "the join is not the documented one"
fi
echo "e2e game ($mode): ok ($(grep -c 'RECIEVED :{"a_id"' "$work/client.log") answers, $(grep -c '^#### REQUESTED CLAIM RESPONSE: {"error":"false"' "$work/client.log") claims granted)"
