#!/usr/bin/env bash
# Runs the staged zavir2 in a real X server with a session bus and its
# accessibility bridge on, and drives it through the AT-SPI tree with the
# driver's options (drive.py); after "--", under the window manager that the
# command there starts.
# Usage: real_x_test.sh STAGED_ZAVIR2 SCREENSHOT [OPTION...] [-- WINDOW_MANAGER [ARGUMENT...]]
# The driver is drive.py, or the one the environment's DRIVER names (a file
# beside it, taking the same arguments).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/desktop/session.sh
. "$here/session.sh" "$@"
program=$1
screenshot=$2
shift 2
options=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    options+=("$1")
    shift
done
window_manager=("${@:2}")

mkdir -p "$(dirname "$screenshot")"
start_x_server
export DISPLAY=$x_display
start_session_bus

# Debian's pyatspi runs under Debian's own Python.
drive=(/usr/bin/python3 "$here/${DRIVER:-drive.py}" "$program" "$screenshot" "${options[@]}")
if [ ${#window_manager[@]} -eq 0 ]; then
    "${drive[@]}"
    exit
fi
log=$session/window-manager.log
"${window_manager[@]}" >"$log" 2>&1 &
drive_beside "window manager" "$log" "${drive[@]}" --window-manager
