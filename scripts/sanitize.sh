#!/usr/bin/env bash
# Builds the project with AddressSanitizer and UndefinedBehaviorSanitizer in a build folder of
# its own (build-sanitize/, a Debug build, so Qt's own checks of signal targets run too) and
# runs the whole suite on it, on SQLite and on PostgreSQL. Fails when a test fails or when a
# sanitizer report's stack runs through the project's own code (src/ or tests/); a report wholly
# inside libraries is listed as noise. Known library noise is kept out by the suppression files
# in scripts/sanitize/, each entry with its reason. Arguments go to ctest, e.g. -R partners/.
#
# Run it before a change that touches object lifetimes lands. It takes several times as long as
# scripts/test.sh, so continuous integration leaves it out.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-sanitize"
reports="$build/sanitizer-reports"
suppressions="$root/scripts/sanitize"

"$root/scripts/deps.sh" --test

flags="-fsanitize=address,undefined -fno-omit-frame-pointer"
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja \
        -DCMAKE_BUILD_TYPE=Debug \
        "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" \
        "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" \
        "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" \
        "-DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=address,undefined" \
        -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
        -DCMAKE_C_COMPILER_LAUNCHER=ccache
fi
cmake --build "$build" -j2 || { echo "sanitize: the build failed" >&2; exit 1; }

# The servers of the tests live in this build folder, apart from those of build/.
export EXTINTOR_PG_BASE="$build/pg-test"
source "$root/scripts/test-servers.sh"
start_test_servers sanitize

# Every report goes to a file of its own (report.<pid>), also those of the helper programs
# the tests start; the run goes on, and the reports are judged afterwards.
rm -rf "$reports"
mkdir -p "$reports"
export ASAN_OPTIONS="log_path=$reports/report:detect_leaks=1:halt_on_error=0:\
detect_stack_use_after_return=0:suppressions=$suppressions/asan.supp"
export LSAN_OPTIONS="suppressions=$suppressions/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="log_path=$reports/report:print_stacktrace=1:halt_on_error=0:\
suppressions=$suppressions/ubsan.supp"

status=0
ctest --test-dir "$build" --output-on-failure -j2 --timeout 1200 "$@" \
    2>&1 | tee "$build/ctest-output.log" || status=${PIPESTATUS[0]}

# A report belongs to the project when a frame of its stack lies in the project's sources.
project=0
noise=0
for report in "$reports"/report.*; do
    [ -e "$report" ] || continue
    if grep -qE " ($root/)?(src|tests)/[^ :]+\.(cpp|h):[0-9]+" "$report"; then
        project=$((project + 1))
        echo "==== sanitizer report through the project's code: $report"
        cat "$report"
    else
        noise=$((noise + 1))
    fi
done
echo
echo "==== Sanitizer summary ===="
echo "reports through the project's code: $project"
echo "reports inside libraries only (see $reports): $noise"
sed -n '/tests passed, .* tests failed out of/,$p' "$build/ctest-output.log"
if [ "$project" -gt 0 ] && [ "$status" -eq 0 ]; then
    status=1
fi
exit "$status"
