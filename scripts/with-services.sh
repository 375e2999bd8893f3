#!/usr/bin/env bash
# Runs a command with a throwaway PostgreSQL and Redis: both from Debian's packages, started
# as an unprivileged user in a temporary folder, on free loopback ports, each with a password
# made for this run, and stopped afterwards. The command finds them in
#   HOUSIE_TEST_DATABASE_URL  postgres://housie:...@127.0.0.1:PORT/postgres (may create databases)
#   HOUSIE_TEST_REDIS_URL     redis://:...@127.0.0.1:PORT
# Usage: scripts/with-services.sh CMD [ARGS...]
set -euo pipefail

pg_bin=${HOUSIE_PG_BIN:-$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)}
redis_bin=$(command -v redis-server || true)
if [ -z "$pg_bin" ] || [ ! -x "$pg_bin/initdb" ] || [ -z "$redis_bin" ]; then
    echo "with-services: needs Debian's postgresql and redis-server (scripts/install-deps.sh installs them)" >&2
    exit 2
fi

# PostgreSQL refuses to run as root.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    user=${HOUSIE_SERVICES_USER:-nobody}
    # setpriv execs the command itself, so the server is this script's own child and is reaped.
    as_user=(setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups)
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/housie-services.XXXXXX")
pg_started=""
redis_pid=""
cleanup() {
    [ -n "$pg_started" ] && "${as_user[@]}" "$pg_bin/pg_ctl" -D "$work/pg" -m immediate -w stop >/dev/null 2>&1 || true
    if [ -n "$redis_pid" ]; then
        kill "$redis_pid" 2>/dev/null || true
        wait "$redis_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
[ ${#as_user[@]} -eq 0 ] || chown "$user" "$work"
chmod 700 "$work"

free_port() {
    node -e "const s = require('net').createServer().listen(0, '127.0.0.1', () => { console.log(s.address().port); s.close(); });"
}
secret() { od -An -N16 -tx1 /dev/urandom | tr -d ' \n'; }

pg_port=$(free_port)
pg_pass=$(secret)
(umask 077 && printf '%s\n' "$pg_pass" >"$work/pwfile")
[ ${#as_user[@]} -eq 0 ] || chown "$user" "$work/pwfile"
"${as_user[@]}" "$pg_bin/initdb" -D "$work/pg" -U housie --pwfile="$work/pwfile" --auth=scram-sha-256 \
    --encoding=UTF8 --locale=C.UTF-8 >"$work/initdb.log" 2>&1 || { cat "$work/initdb.log" >&2; exit 1; }
rm -f "$work/pwfile"
"${as_user[@]}" "$pg_bin/pg_ctl" -D "$work/pg" -l "$work/pg.log" -w -t 30 start \
    -o "-c listen_addresses=127.0.0.1 -p $pg_port -c unix_socket_directories=$work -c max_connections=300 -c fsync=off -c synchronous_commit=off -c full_page_writes=off" \
    >/dev/null || { cat "$work/pg.log" >&2; exit 1; }
pg_started=1

redis_port=$(free_port)
redis_pass=$(secret)
printf 'port %s\nbind 127.0.0.1\nrequirepass %s\nsave ""\nappendonly no\ndir %s\n' "$redis_port" "$redis_pass" "$work" >"$work/redis.conf"
[ ${#as_user[@]} -eq 0 ] || chown "$user" "$work/redis.conf"
chmod 600 "$work/redis.conf"
"${as_user[@]}" "$redis_bin" "$work/redis.conf" >"$work/redis.log" 2>&1 &
redis_pid=$!
for _ in $(seq 100); do
    grep -q "Ready to accept connections" "$work/redis.log" && break
    kill -0 "$redis_pid" 2>/dev/null || { cat "$work/redis.log" >&2; exit 1; }
    sleep 0.1
done

export HOUSIE_TEST_DATABASE_URL="postgres://housie:$pg_pass@127.0.0.1:$pg_port/postgres"
export HOUSIE_TEST_REDIS_URL="redis://:$redis_pass@127.0.0.1:$redis_port"
set +e
"$@"
status=$?
set -e
exit "$status"
