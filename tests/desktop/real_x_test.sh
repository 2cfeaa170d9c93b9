#!/usr/bin/env bash
# Runs the staged zavir2 in a real X server with a session bus and its
# accessibility bridge on, and drives it through the AT-SPI tree with the
# driver's options (drive.py); after "--", under the window manager that the
# command there starts.
# Usage: real_x_test.sh STAGED_ZAVIR2 SCREENSHOT [OPTION...] [-- WINDOW_MANAGER [ARGUMENT...]]
# The driver is drive.py, or the one the environment's DRIVER names (a file
# beside it, taking the same arguments).
set -euo pipefail
program=$1
screenshot=$2
shift 2
options=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    options+=("$1")
    shift
done
window_manager=("${@:2}")
here=$(cd "$(dirname "$0")" && pwd)

mkdir -p "$(dirname "$screenshot")"
work=$(mktemp -d)
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$work}

# shellcheck source=tests/desktop/x_server.sh
. "$here/x_server.sh"
start_x_server "$work"
trap 'kill "$x_server" 2>/dev/null; wait "$x_server" 2>/dev/null || true; rm -rf "$work"' EXIT
export DISPLAY=$x_display

# Debian's pyatspi runs under Debian's own Python.
drive=(/usr/bin/python3 "$here/${DRIVER:-drive.py}" "$program" "$screenshot" "${options[@]}")
if [ ${#window_manager[@]} -eq 0 ]; then
    dbus-run-session -- "${drive[@]}"
    exit
fi
# The window manager runs in the session too: Xfce's keeps its settings
# behind the session bus, and waits for them.
log=$work/window-manager.log
# shellcheck disable=SC2016 # expanded by the session's shell
dbus-run-session -- bash -c '
    log=$1 count=$2; shift 2
    "${@:1:count}" >"$log" 2>&1 & manager=$!; shift "$count"
    status=0; "$@" || status=$?; kill $manager; exit $status' \
    session "$log" ${#window_manager[@]} "${window_manager[@]}" "${drive[@]}" --window-manager || {
    status=$?
    echo "window manager's log:" >&2
    cat "$log" >&2
    exit $status
}
