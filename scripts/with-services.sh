#!/usr/bin/env bash
# Runs a command with throwaway PostgreSQL and Redis servers: from Debian's packages, started
# as an unprivileged user in a temporary folder, on free loopback ports, each with a password
# made for this run, and stopped afterwards. The command finds them in
#   HOUSIE_TEST_DATABASE_URL  postgres://housie:...@127.0.0.1:PORT/postgres (may create databases)
#   HOUSIE_TEST_REDIS_URL     redis://:...@127.0.0.1:PORT
# and a second pair, for tests that restart or stop them (the tests of the first pair run
# meanwhile), with a script that does so:
#   HOUSIE_TEST_FAULT_DATABASE_URL, HOUSIE_TEST_FAULT_REDIS_URL
#   HOUSIE_TEST_FAULT_CTL     "$HOUSIE_TEST_FAULT_CTL" pg-restart | redis-stop | redis-start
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
    # setpriv execs the command itself, so a server is this script's own child and is reaped.
    as_user=(setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups)
fi

# Starts the Redis of a folder and waits until it accepts connections.
redis_up() {
    local dir=$1 lines=0
    [ -f "$dir/redis.log" ] && lines=$(wc -l <"$dir/redis.log")
    "${as_user[@]}" "$redis_bin" "$dir/redis.conf" >/dev/null 2>&1 || { cat "$dir/redis.log" >&2; exit 1; }
    for _ in $(seq 100); do
        tail -n +"$((lines + 1))" "$dir/redis.log" 2>/dev/null | grep -q "Ready to accept connections" && return 0
        sleep 0.1
    done
    cat "$dir/redis.log" >&2
    exit 1
}

# Called as "with-services.sh --ctl DIR ACTION" by the fault tests' control script.
if [ "${1:-}" = "--ctl" ]; then
    dir=$2
    case "${3:-}" in
        pg-restart) "${as_user[@]}" "$pg_bin/pg_ctl" -D "$dir/pg" -l "$dir/pg.log" -m fast -w -t 30 restart >/dev/null ;;
        redis-stop)
            kill "$(cat "$dir/redis.pid")"
            for _ in $(seq 100); do [ -f "$dir/redis.pid" ] || exit 0; sleep 0.05; done
            exit 1
            ;;
        redis-start) redis_up "$dir" ;;
        *) echo "usage: $0 --ctl DIR pg-restart|redis-stop|redis-start" >&2; exit 2 ;;
    esac
    exit 0
fi


work=$(mktemp -d "${TMPDIR:-/tmp}/housie-services.XXXXXX")
pg_dirs=()
redis_dirs=()
cleanup() {
    for dir in ${pg_dirs[@]+"${pg_dirs[@]}"}; do
        "${as_user[@]}" "$pg_bin/pg_ctl" -D "$dir/pg" -m immediate -w stop >/dev/null 2>&1 || true
    done
    for dir in ${redis_dirs[@]+"${redis_dirs[@]}"}; do
        if [ -f "$dir/redis.pid" ]; then
            kill "$(cat "$dir/redis.pid")" 2>/dev/null || true
            for _ in $(seq 50); do [ -f "$dir/redis.pid" ] || break; sleep 0.05; done
        fi
    done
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

# A folder of the work folder, the service user's.
service_dir() {
    mkdir -p "$work/$1"
    [ ${#as_user[@]} -eq 0 ] || chown "$user" "$work/$1"
    chmod 700 "$work/$1"
}

# start_pg NAME: a PostgreSQL in $work/NAME; sets pg_url.
start_pg() {
    local dir="$work/$1" port pass
    service_dir "$1"
    port=$(free_port)
    pass=$(secret)
    (umask 077 && printf '%s\n' "$pass" >"$dir/pwfile")
    [ ${#as_user[@]} -eq 0 ] || chown "$user" "$dir/pwfile"
    "${as_user[@]}" "$pg_bin/initdb" -D "$dir/pg" -U housie --pwfile="$dir/pwfile" --auth=scram-sha-256 \
        --encoding=UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
    rm -f "$dir/pwfile"
    "${as_user[@]}" "$pg_bin/pg_ctl" -D "$dir/pg" -l "$dir/pg.log" -w -t 30 start \
        -o "-c listen_addresses=127.0.0.1 -p $port -c unix_socket_directories=$dir -c max_connections=300 -c fsync=off -c synchronous_commit=off -c full_page_writes=off" \
        >/dev/null || { cat "$dir/pg.log" >&2; exit 1; }
    pg_dirs+=("$dir")
    pg_url="postgres://housie:$pass@127.0.0.1:$port/postgres"
}

# start_redis NAME: a Redis in $work/NAME, in the background with a pid file; sets redis_url.
start_redis() {
    local dir="$work/$1" port pass
    service_dir "$1"
    port=$(free_port)
    pass=$(secret)
    printf 'port %s\nbind 127.0.0.1\nrequirepass %s\nsave ""\nappendonly no\ndir %s\ndaemonize yes\npidfile %s/redis.pid\nlogfile %s/redis.log\n' \
        "$port" "$pass" "$dir" "$dir" "$dir" >"$dir/redis.conf"
    [ ${#as_user[@]} -eq 0 ] || chown "$user" "$dir/redis.conf"
    chmod 600 "$dir/redis.conf"
    redis_dirs+=("$dir")
    redis_up "$dir"
    redis_url="redis://:$pass@127.0.0.1:$port"
}

start_pg pg
export HOUSIE_TEST_DATABASE_URL=$pg_url
start_redis redis
export HOUSIE_TEST_REDIS_URL=$redis_url
start_pg fault-pg
export HOUSIE_TEST_FAULT_DATABASE_URL=$pg_url
start_redis fault-redis
export HOUSIE_TEST_FAULT_REDIS_URL=$redis_url
ctl="$work/fault-ctl"
printf '#!/bin/sh\n# pg-restart | redis-stop | redis-start: the fault pair of this run.\ncase "$1" in\n  pg-*) exec "%s" --ctl "%s" "$1" ;;\n  *) exec "%s" --ctl "%s" "$1" ;;\nesac\n' \
    "$(realpath "$0")" "$work/fault-pg" "$(realpath "$0")" "$work/fault-redis" >"$ctl"
chmod 700 "$ctl"
export HOUSIE_TEST_FAULT_CTL=$ctl

set +e
"$@"
status=$?
set -e
exit "$status"
