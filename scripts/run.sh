#!/usr/bin/env bash
# Installs what is missing, builds, and starts the application.
# Arguments are passed to the application.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

"$root/scripts/deps.sh"
"$root/scripts/build.sh" --target extintor

app="$root/build/src/app/extintor"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    cat >&2 <<MESSAGE
run: the application is built ($app) but there is no display to show it on:
     neither DISPLAY nor WAYLAND_DISPLAY is set. Run this from a desktop session, or give it
     a virtual display, for example:
         Xvfb :99 -screen 0 1280x800x24 -nolisten tcp &
         DISPLAY=:99 $0
MESSAGE
    exit 1
fi

exec "$app" "$@"
