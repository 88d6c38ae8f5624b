#!/usr/bin/env bash
# A private CUPS print server on loopback for the printing tests.
#
#   cups-test-server.sh start    starts it (or restarts a leftover one) with two queues and prints
#                                its address for CUPS_SERVER (127.0.0.1:PORT) on stdout
#   cups-test-server.sh stop     stops it; nothing to do when it is not running
#   cups-test-server.sh status   prints the address and exits 0 when it is running
#
# The queues, both on socket devices the tests point at listeners of their own:
#   extintor_texto    a raw queue: the job's bytes go to the device unchanged
#   extintor_grafico  a PDF printer: jobs pass the server's filters and arrive as PDF
#
# Configuration, spool, cache, state and logs live in build/cups-test (or under /tmp when the
# server's unprivileged user cannot reach the build folder). The server listens on 127.0.0.1 only,
# at the first free port from 63129, asks nobody for a password, and never reads or touches the
# machine's own CUPS configuration. As root its filters and backends run as the lp user.
# Messages go to stderr. EXTINTOR_CUPS_BASE names another folder for the server,
# EXTINTOR_CUPS_FIRST_PORT another first port. A start waits for the server's socket, at most
# EXTINTOR_CUPS_START_TRIES tenths of a second (600 by default).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
first_port=${EXTINTOR_CUPS_FIRST_PORT:-63129}
port_tries=50
# Tenths of a second a start may take before it is given up.
start_tries=${EXTINTOR_CUPS_START_TRIES:-600}
raw_queue=extintor_texto
graphic_queue=extintor_grafico
pdf_ppd=/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd

# Our own commands talk to our own server only.
unset CUPS_SERVER CUPS_USER CUPS_ENCRYPTION CUPS_SERVERROOT CUPS_STATEDIR

say() { echo "cups-test-server: $*" >&2; }
die() { say "$*"; exit 1; }

cupsd=$(command -v cupsd || true)
[ -n "$cupsd" ] || cupsd=/usr/sbin/cupsd
[ -x "$cupsd" ] || die "cupsd is not installed; run scripts/deps.sh --test"
command -v lpadmin >/dev/null || die "lpadmin is not installed; run scripts/deps.sh --test"

if [ "$(id -u)" -eq 0 ]; then
    user=lp
    group=lp
    system_group=root
    getent passwd "$user" >/dev/null || die "the user lp does not exist;" \
                                            "run scripts/deps.sh --test"
else
    user=$(id -un)
    group=$(id -gn)
    system_group=$group
fi

base="${EXTINTOR_CUPS_BASE:-$root/build/cups-test}"
hash=$(printf '%s' "$base" | md5sum | cut -c1-10)
# The filters run as the unprivileged user and read the spool files.
if [ "$(id -u)" -eq 0 ] && ! runuser -u "$user" -- test -x "$(dirname "$base")" 2>/dev/null; then
    base="/tmp/extintor-cups-test-$hash"
fi
conf="$base/conf"
pid_file="$base/cupsd.pid"
address_file="$base/address"
log_dir="$base/log"

# The pid of our cupsd, when it is alive.
running_pid() {
    local pid stat state
    [ -f "$pid_file" ] || return 1
    pid=$(cat "$pid_file" 2>/dev/null) || return 1
    [[ "$pid" =~ ^[0-9]+$ ]] || return 1
    # The pid of a killed run may since belong to another program, or to a zombie.
    stat=$(cat "/proc/$pid/stat" 2>/dev/null) || return 1
    [[ "$stat" == "$pid (cupsd) "* ]] || return 1
    state=${stat#*) }
    state=${state%% *}
    [[ "$state" != [ZX] ]] || return 1
    echo "$pid"
}

port_in_use() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

stop_server() {
    local pid tries=0
    if pid=$(running_pid); then
        kill -TERM "$pid" 2>/dev/null || true
        while kill -0 "$pid" 2>/dev/null && running_pid >/dev/null; do
            tries=$((tries + 1))
            [ "$tries" -lt 100 ] || { kill -KILL "$pid" 2>/dev/null || true; break; }
            sleep 0.1
        done
        say "stopped"
    fi
    rm -f "$pid_file" "$address_file"
}

write_configuration() {
    local port=$1
    cat >"$conf/cups-files.conf" <<EOF
User $user
Group $group
SystemGroup $system_group
ServerRoot $conf
RequestRoot $base/spool
TempDir $base/spool/tmp
CacheDir $base/cache
StateDir $base/state
AccessLog $log_dir/access_log
ErrorLog $log_dir/error_log
PageLog $log_dir/page_log
Printcap $base/printcap
LogFilePerm 0644
FileDevice No
EOF
    cat >"$conf/cupsd.conf" <<EOF
Listen 127.0.0.1:$port
ServerName 127.0.0.1
Browsing No
BrowseLocalProtocols none
DefaultShared No
WebInterface No
LogLevel info
MaxLogSize 0
ErrorPolicy stop-printer
DefaultAuthType None
<Location />
  Order allow,deny
  Allow from 127.0.0.1
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
}

# Whether the process is alive and not a zombie.
alive() {
    local stat state
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    state=${stat##*) }
    state=${state%% *}
    [[ "$state" != [ZX] ]]
}

# Starts cupsd on a port; 0 once it answers there. The child is a shell until it has become
# cupsd, and cupsd listens a while after that, the longer the busier the machine: the start is
# judged by the listening socket, within a bound, and fails early only when the child is gone.
start_on() {
    local port=$1 pid tries=0
    write_configuration "$port"
    : >"$log_dir/error_log"
    (cd / && exec setsid "$cupsd" -f -c "$conf/cupsd.conf" -s "$conf/cups-files.conf" \
        </dev/null >>"$log_dir/cupsd.out" 2>&1) &
    pid=$!
    echo "$pid" >"$pid_file"
    while [ "$tries" -lt "$start_tries" ]; do
        alive "$pid" || return 1
        if running_pid >/dev/null && port_in_use "$port" &&
            LC_ALL=C lpstat -h "127.0.0.1:$port" -r 2>/dev/null | grep -q 'is running'; then
            return 0
        fi
        tries=$((tries + 1))
        sleep 0.1
    done
    say "the server did not answer on port $port within $((start_tries / 10)) s"
    return 1
}

# Ends the child of a failed start, whatever it has become by now.
end_child() {
    local pid tries=0
    pid=$(cat "$pid_file" 2>/dev/null) || return 0
    [[ "$pid" =~ ^[0-9]+$ ]] || return 0
    kill -TERM "$pid" 2>/dev/null || return 0
    while alive "$pid" && [ "$tries" -lt 50 ]; do
        tries=$((tries + 1))
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    rm -f "$pid_file"
}

add_queues() {
    local server=$1
    [ -f "$pdf_ppd" ] || die "$pdf_ppd is missing; run scripts/deps.sh --test"
    # The PDF printer's driver draws a notice that drivers are deprecated: not our concern.
    lpadmin -h "$server" -p "$raw_queue" -D "Matricial de teste" \
        -v socket://127.0.0.1:9100 -E >/dev/null 2>"$log_dir/lpadmin.out" \
        && lpadmin -h "$server" -p "$graphic_queue" -D "Laser de teste" \
            -v socket://127.0.0.1:9101 -P "$pdf_ppd" -E >/dev/null 2>"$log_dir/lpadmin.out" \
        || { cat "$log_dir/lpadmin.out" >&2; die "could not add the test queues"; }
}

start() {
    stop_server
    # A fresh server every time: no queues, jobs or job history of an earlier run.
    rm -rf "$conf" "$base/spool" "$base/cache" "$base/state" "$log_dir"
    mkdir -p "$base" "$conf/ppd" "$base/spool/tmp" "$base/cache" "$base/state" "$log_dir"
    chmod 755 "$base"
    # The filters write their temporary files here as the unprivileged user.
    chgrp "$group" "$base/spool/tmp"
    chmod 1770 "$base/spool/tmp"

    local port=$first_port last=$((first_port + port_tries)) started=
    while [ "$port" -lt "$last" ]; do
        if ! port_in_use "$port"; then
            if start_on "$port"; then
                started=1
                break
            fi
            end_child
            # Another program took the port in between: try the next one.
            grep -q 'Unable to bind\|Address already in use' "$log_dir/error_log" \
                "$log_dir/cupsd.out" 2>/dev/null || {
                cat "$log_dir/error_log" "$log_dir/cupsd.out" >&2 2>/dev/null || true
                die "the server did not start (log: $log_dir/error_log)"
            }
        fi
        port=$((port + 1))
    done
    [ -n "$started" ] || die "no free port in $first_port..$((last - 1))"

    local server="127.0.0.1:$port"
    add_queues "$server"
    printf '%s\n' "$server" >"$address_file"
    say "CUPS on $server, queues $raw_queue and $graphic_queue (files: $base)"
    printf '%s\n' "$server"
}

case "${1:-}" in
    start) start ;;
    stop) stop_server ;;
    status)
        if running_pid >/dev/null && [ -f "$address_file" ]; then
            cat "$address_file"
        else
            say "not running"
            exit 1
        fi
        ;;
    *)
        echo "usage: $0 start|stop|status" >&2
        exit 2
        ;;
esac
