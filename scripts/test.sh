#!/usr/bin/env bash
# Installs what is missing (test tools included), builds, starts a throwaway PostgreSQL server
# and a private CUPS print server on loopback, and runs every test once per backend. Exits with
# ctest's status. Arguments are passed to ctest, e.g. -R store/ or -V.
# With EXTINTOR_TEST_PG (or EXTINTOR_TEST_CUPS) already set, that server is used and none is
# started.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"

"$root/scripts/deps.sh" --test
"$root/scripts/build.sh" || { echo "test: the build failed" >&2; exit 1; }

source "$root/scripts/test-servers.sh"
start_test_servers test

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
