#!/usr/bin/env bash
# Installs what is missing (test tools included), builds, starts a throwaway PostgreSQL server
# and a private CUPS print server on loopback, and runs every test once per backend. Exits with
# ctest's status. Arguments are passed to ctest, e.g. -R store/ or -V.
# With EXTINTOR_TEST_PG (or EXTINTOR_TEST_CUPS) already set, that server is used and none is
# started.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"
pg_server="$root/scripts/pg-test-server.sh"
cups_server="$root/scripts/cups-test-server.sh"

"$root/scripts/deps.sh" --test
"$root/scripts/build.sh" || { echo "test: the build failed" >&2; exit 1; }

started_server=
started_cups=
cleanup() {
    if [ -n "$started_server" ]; then
        "$pg_server" stop || true
    fi
    if [ -n "$started_cups" ]; then
        "$cups_server" stop || true
    fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

if [ -z "${EXTINTOR_TEST_PG:-}" ]; then
    started_server=1
    EXTINTOR_TEST_PG=$("$pg_server" start)
fi
export EXTINTOR_TEST_PG
# Without a print server the printing cases skip (and fail under CI=true); the rest still run.
if [ -z "${EXTINTOR_TEST_CUPS:-}" ]; then
    started_cups=1
    if ! EXTINTOR_TEST_CUPS=$("$cups_server" start); then
        echo "test: no private print server; its cases will not run" >&2
        EXTINTOR_TEST_CUPS=
    fi
fi
export EXTINTOR_TEST_CUPS
export QT_QPA_PLATFORM=offscreen

mkdir -p "$build/Testing"
log="$build/Testing/ctest-output.log"
status=0
ctest --test-dir "$build" --output-on-failure -j2 --timeout 300 "$@" 2>&1 | tee "$log" \
    || status=${PIPESTATUS[0]}

# The summary again, after the output of failed tests.
echo
echo "==== Test summary ===="
if grep -q 'No tests were found' "$log"; then
    echo "No tests were found."
else
    sed -n '/tests passed, .* tests failed out of/,$p' "$log"
fi
exit "$status"
