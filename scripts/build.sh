#!/usr/bin/env bash
# Configures (once) and builds the project incrementally into build/.
# Extra arguments go to "cmake --build", e.g. --target extintor.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"

# A build directory configured with another generator cannot be reused by Ninja.
if [ -f "$build/CMakeCache.txt" ] \
   && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$build/CMakeCache.txt"; then
    echo "build: $build was configured with another generator; reconfiguring" >&2
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi

# Configure only the first time: Ninja reruns CMake itself when a CMakeLists.txt changes.
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
        -DCMAKE_C_COMPILER_LAUNCHER=ccache
fi

cmake --build "$build" -j2 "$@"
