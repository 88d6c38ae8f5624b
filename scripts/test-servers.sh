# Sourced by the scripts that run the suite (test.sh, sanitize.sh): starts a throwaway
# PostgreSQL server and a private CUPS print server on loopback, unless EXTINTOR_TEST_PG (or
# EXTINTOR_TEST_CUPS) already names one, exports their connection texts and the offscreen
# platform, and stops what it started when the calling script exits.
#
#   start_test_servers NAME    NAME prefixes the messages ("test", "sanitize")

test_servers_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
test_servers_pg="$test_servers_dir/pg-test-server.sh"
test_servers_cups="$test_servers_dir/cups-test-server.sh"
test_servers_started_pg=
test_servers_started_cups=

stop_test_servers() {
    if [ -n "$test_servers_started_pg" ]; then
        "$test_servers_pg" stop || true
    fi
    if [ -n "$test_servers_started_cups" ]; then
        "$test_servers_cups" stop || true
    fi
}

start_test_servers() {
    local name=$1
    trap stop_test_servers EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    if [ -z "${EXTINTOR_TEST_PG:-}" ]; then
        test_servers_started_pg=1
        EXTINTOR_TEST_PG=$("$test_servers_pg" start)
    fi
    export EXTINTOR_TEST_PG
    # Without a print server the printing cases skip (and fail under CI=true); the rest run.
    if [ -z "${EXTINTOR_TEST_CUPS:-}" ]; then
        test_servers_started_cups=1
        if ! EXTINTOR_TEST_CUPS=$("$test_servers_cups" start); then
            echo "$name: no private print server; its cases will not run" >&2
            EXTINTOR_TEST_CUPS=
        fi
    fi
    export EXTINTOR_TEST_CUPS
    export QT_QPA_PLATFORM=offscreen
}
