#!/usr/bin/env bash
# Runs the staged zavir2 in a real X server with a session bus and its
# accessibility bridge on, and drives it through the AT-SPI tree; with a
# window manager (a command, arguments included), under that window manager,
# at the given scale factor (on a screen too small for the window), with the
# driver's further options (drive.py).
# Usage: real_x_test.sh STAGED_ZAVIR2 SCREENSHOT [WINDOW_MANAGER [SCALE [OPTION...]]]
# The driver is drive.py, or the one the environment's DRIVER names (a file
# beside it, taking the same arguments).
set -euo pipefail
program=$1
screenshot=$2
window_manager=${3:-}
scale=${4:-}
options=("${@:5}")
here=$(cd "$(dirname "$0")" && pwd)

mkdir -p "$(dirname "$screenshot")"
work=$(mktemp -d)
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$work}

# Xvfb picks a free display itself and writes its number once it accepts
# connections, so neither a display in use nor a slow start can trip us. By
# default it resets whenever its last client leaves (the accessibility bus
# launcher is one, briefly) and refuses connections meanwhile: -noreset.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
pids=("$xvfb")
trap 'kill "${pids[@]}" 2>/dev/null; wait "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
if ! [ -s "$work/display" ]; then
    cat "$work/xvfb.log" >&2
    echo "Xvfb did not start" >&2
    exit 1
fi
display=$(cat "$work/display")
export DISPLAY=":$display"

# Debian's pyatspi runs under Debian's own Python.
drive=(/usr/bin/python3 "$here/${DRIVER:-drive.py}" "$program" "$screenshot")
[ -n "$scale" ] && drive+=(--scale "$scale")
drive+=("${options[@]}")
if [ -z "$window_manager" ]; then
    dbus-run-session -- "${drive[@]}"
    exit
fi
# The window manager runs in the session too: Xfce's keeps its settings
# behind the session bus, and waits for them.
drive+=(--window-manager)
log=$work/window-manager.log
# shellcheck disable=SC2016 # expanded by the session's shell
dbus-run-session -- bash -c '$1 >"$2" 2>&1 & manager=$!; shift 2
    status=0; "$@" || status=$?; kill $manager; exit $status' \
    session "$window_manager" "$log" "${drive[@]}" || {
    status=$?
    echo "window manager's log:" >&2
    cat "$log" >&2
    exit $status
}
