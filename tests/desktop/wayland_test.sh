#!/usr/bin/env bash
# Runs the staged zavir2 natively on Wayland: weston with its headless
# backend, drawing with pixman so that its screenshooter has pixels to save,
# and driven through the AT-SPI tree.
# Usage: wayland_test.sh STAGED_ZAVIR2 SCREENSHOT
set -euo pipefail
program=$1
screenshot=$2
here=$(cd "$(dirname "$0")" && pwd)

mkdir -p "$(dirname "$screenshot")"
work=$(mktemp -d)
chmod 700 "$work"
export XDG_RUNTIME_DIR=$work
unset DISPLAY
export WAYLAND_DISPLAY=zavir2-test
weston --backend=headless-backend.so --use-pixman --no-config --debug \
    --socket="$WAYLAND_DISPLAY" --width=1024 --height=768 --log="$work/weston.log" &
weston=$!
trap 'kill "$weston" 2>/dev/null; wait "$weston" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do
    [ -S "$work/$WAYLAND_DISPLAY" ] && break
    sleep 0.1
done
if ! [ -S "$work/$WAYLAND_DISPLAY" ]; then
    cat "$work/weston.log" >&2
    echo "weston did not start" >&2
    exit 1
fi

# Debian's pyatspi runs under Debian's own Python.
dbus-run-session -- /usr/bin/python3 "$here/drive_wayland.py" "$program" "$screenshot" || {
    status=$?
    echo "weston's log:" >&2
    cat "$work/weston.log" >&2
    exit $status
}
