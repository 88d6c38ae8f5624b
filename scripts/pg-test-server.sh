#!/usr/bin/env bash
# A throwaway PostgreSQL server on loopback for the tests.
#
#   pg-test-server.sh start    starts it (or restarts a leftover one), creates a fresh database
#                              extintor_test and prints its libpq connection text on stdout
#   pg-test-server.sh stop     stops it; nothing to do when it is not running
#   pg-test-server.sh status   prints the connection text and exits 0 when it is running
#   pg-test-server.sh pause    stops it, keeping its database and connection text
#   pg-test-server.sh resume   starts a paused server again on the same port, data kept
#
# The cluster lives in build/pg-test (or under /tmp when the postgres user cannot reach the
# build folder) and is kept between runs, so only the first start pays for initdb. As root the
# server runs as the postgres user; otherwise as the current user. Messages go to stderr.
# EXTINTOR_PG_BASE names another folder for the cluster: a test that stops and starts its own
# server leaves the shared one alone.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
first_port=${EXTINTOR_PG_FIRST_PORT:-54329}
port_tries=50
database=extintor_test

# Our own connections name everything explicitly; keep the caller's libpq settings out of them.
unset PGDATA PGHOST PGHOSTADDR PGPORT PGUSER PGDATABASE PGPASSWORD PGPASSFILE PGSERVICE \
      PGSERVICEFILE PGOPTIONS PGSSLMODE PGTARGETSESSIONATTRS

say() { echo "pg-test-server: $*" >&2; }
die() { say "$*"; exit 1; }

pg_bin=
for dir in $(printf '%s\n' /usr/lib/postgresql/*/bin | sort -V); do
    [ -x "$dir/initdb" ] && [ -x "$dir/pg_ctl" ] && pg_bin=$dir
done
[ -n "$pg_bin" ] || die "no PostgreSQL server found in /usr/lib/postgresql;" \
                        "run scripts/deps.sh --test"
pg_major=$(basename "$(dirname "$pg_bin")")

if [ "$(id -u)" -eq 0 ]; then
    owner=postgres
    getent passwd "$owner" >/dev/null || die "the user postgres does not exist;" \
                                             "run scripts/deps.sh --test"
    # From / so that a working directory the owner cannot enter draws no warnings.
    as_owner() { (cd / && runuser -u "$owner" -- "$@"); }
else
    owner=$(id -un)
    as_owner() { (cd / && "$@"); }
fi

base="${EXTINTOR_PG_BASE:-$root/build/pg-test}"
hash=$(printf '%s' "$base" | md5sum | cut -c1-10)
if [ "$(id -u)" -eq 0 ] && ! runuser -u "$owner" -- test -x "$(dirname "$base")"; then
    base="/tmp/extintor-pg-test-$hash"
fi
data="$base/data"
password_file="$base/password"
initialized="$base/initialized"
conninfo_file="$base/conninfo"
log="$base/server.log"
socket_dir="$base/socket"
# Unix socket paths are limited to about 107 bytes.
if [ $((${#socket_dir} + 20)) -gt 100 ]; then
    socket_dir="/tmp/extintor-pg-socket-$hash"
fi

# The postmaster pid, when a server of ours is alive on the data directory.
running_pid() {
    local pid
    [ -f "$data/postmaster.pid" ] || return 1
    pid=$(head -n 1 "$data/postmaster.pid" 2>/dev/null) || return 1
    [[ "$pid" =~ ^[0-9]+$ ]] || return 1
    # A killed run leaves the pid file behind, and the pid may since belong to anything else,
    # or to a zombie nobody reaps (containers whose first process does not).
    local stat state
    stat=$(cat "/proc/$pid/stat" 2>/dev/null) || return 1
    [[ "$stat" == "$pid (postgres) "* ]] || return 1
    state=${stat#*) }
    state=${state%% *}
    [[ "$state" != [ZX] ]] || return 1
    echo "$pid"
}

make_owned_dir() {
    mkdir -p "$1"
    [ "$owner" = "$(id -un)" ] || chown "$owner:" "$1"
    chmod 700 "$1"
}

port_in_use() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

pause_server() {
    if running_pid >/dev/null; then
        as_owner "$pg_bin/pg_ctl" -D "$data" -m fast -w -t 30 stop >/dev/null 2>&1 \
            || as_owner "$pg_bin/pg_ctl" -D "$data" -m immediate -w -t 30 stop >/dev/null 2>&1 \
            || true
        if running_pid >/dev/null; then
            die "could not stop the server on $data"
        fi
        say "stopped"
    fi
}

stop_server() {
    pause_server
    rm -f "$conninfo_file"
}

resume() {
    [ -f "$conninfo_file" ] || die "no paused server in $base"
    running_pid >/dev/null && return 0
    local port
    port=$(sed -n 's/.*port=\([0-9]*\).*/\1/p' "$conninfo_file")
    rm -f "$data/postmaster.pid"
    start_server "$port" || { cat "$log" >&2; die "the server did not start again (log: $log)"; }
    say "resumed on port $port"
}

init_cluster() {
    say "creating a PostgreSQL $pg_major cluster in $data"
    rm -rf "$data" "$initialized"
    make_owned_dir "$base"
    # Hex only: the password goes into key=value connection text unquoted.
    od -An -tx1 -N16 /dev/urandom | tr -d ' \n' >"$password_file"
    [ "$owner" = "$(id -un)" ] || chown "$owner:" "$password_file"
    chmod 600 "$password_file"
    # C.UTF-8 collation orders text by code point, as SQLite does.
    as_owner "$pg_bin/initdb" -D "$data" -U postgres --pwfile="$password_file" \
        --auth-local=trust --auth-host=scram-sha-256 \
        --locale=C.UTF-8 -E UTF8 --no-sync >"$base/initdb.log" 2>&1 \
        || { cat "$base/initdb.log" >&2; die "initdb failed"; }
    touch "$initialized"
}

start_server() {
    local port=$1
    rm -f "$log"
    as_owner touch "$log"
    # pg_ctl hands these to a shell: one line, and no blanks inside the values.
    local options="-c listen_addresses=127.0.0.1 -c port=$port"
    options+=" -c unix_socket_directories=$socket_dir"
    options+=" -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
    as_owner "$pg_bin/pg_ctl" -D "$data" -l "$log" -w -t 60 -o "$options" start >/dev/null 2>&1
}

start() {
    stop_server
    make_owned_dir "$base"

    if [ ! -f "$initialized" ] || [ ! -s "$password_file" ] \
       || [ "$(cat "$data/PG_VERSION" 2>/dev/null)" != "$pg_major" ]; then
        init_cluster
    fi
    # Leftovers of a killed server: its lock file names a process that is gone.
    rm -f "$data/postmaster.pid"
    rm -rf "$socket_dir"
    make_owned_dir "$socket_dir"

    local port=$first_port last=$((first_port + port_tries)) started=
    while [ "$port" -lt "$last" ]; do
        if ! port_in_use "$port"; then
            if start_server "$port"; then
                started=1
                break
            fi
            # Another program took the port in between: try the next one.
            grep -q 'could not bind\|Address already in use' "$log" 2>/dev/null || {
                cat "$log" >&2
                die "the server did not start (log: $log)"
            }
        fi
        port=$((port + 1))
    done
    [ -n "$started" ] || die "no free port in $first_port..$((last - 1))"

    as_owner env PGOPTIONS='-c client_min_messages=warning' \
        "$pg_bin/psql" -X -q -v ON_ERROR_STOP=1 -h "$socket_dir" -p "$port" -U postgres \
        -d postgres \
        -c "DROP DATABASE IF EXISTS $database WITH (FORCE)" \
        -c "CREATE DATABASE $database TEMPLATE template0" >/dev/null \
        || die "could not create the database $database"

    local password conninfo
    password=$(cat "$password_file")
    conninfo="host=127.0.0.1 port=$port user=postgres password=$password dbname=$database"
    # The tests connect this way: over TCP with the password.
    as_owner "$pg_bin/psql" -X -q -v ON_ERROR_STOP=1 -d "$conninfo" -c 'SELECT 1' >/dev/null \
        || die "the server does not accept the password over TCP"
    (umask 077 && printf '%s\n' "$conninfo" >"$conninfo_file")
    say "PostgreSQL $pg_major on 127.0.0.1:$port, database $database (data: $data)"
    printf '%s\n' "$conninfo"
}

case "${1:-}" in
    start) start ;;
    stop) stop_server ;;
    pause) pause_server ;;
    resume) resume ;;
    status)
        if running_pid >/dev/null && [ -f "$conninfo_file" ]; then
            cat "$conninfo_file"
        else
            say "not running"
            exit 1
        fi
        ;;
    *)
        echo "usage: $0 start|stop|status|pause|resume" >&2
        exit 2
        ;;
esac
