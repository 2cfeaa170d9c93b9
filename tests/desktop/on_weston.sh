#!/usr/bin/env bash
# Runs a command as a client of its own weston: the headless backend, drawing
# with pixman (so that its screenshooter has pixels to save), a 1024 x 768
# screen, in a private runtime folder that goes with it. The command sees
# WAYLAND_DISPLAY and XDG_RUNTIME_DIR, and no DISPLAY, so that nothing falls
# back to an X server; its exit status is this script's. Should it fail,
# weston's log follows its output.
# Usage: on_weston.sh COMMAND [ARGUMENT...]
set -euo pipefail
if [ $# -eq 0 ]; then
    echo "usage: $0 COMMAND [ARGUMENT...]" >&2
    exit 2
fi

work=$(mktemp -d)
chmod 700 "$work"
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work
export WAYLAND_DISPLAY=zavir2-weston
unset DISPLAY
weston --backend=headless-backend.so --use-pixman --no-config --debug \
    --socket="$WAYLAND_DISPLAY" --width=1024 --height=768 --log="$work/weston.log" &
weston=$!
trap 'kill "$weston" 2>/dev/null || true; wait "$weston" 2>/dev/null || true; rm -rf "$work"' EXIT

# shellcheck source=tests/desktop/wayland_socket.sh
. "$(dirname "$0")/wayland_socket.sh"
if ! wait_for_socket "$weston" "$work/$WAYLAND_DISPLAY"; then
    # A weston that failed at once may have written no log.
    [ -f "$work/weston.log" ] && cat "$work/weston.log" >&2
    echo "$0: weston did not start" >&2
    exit 1
fi

status=0
"$@" || status=$?
if [ "$status" -ne 0 ]; then
    echo "$0: '$1' exited with status $status; weston's log:" >&2
    cat "$work/weston.log" >&2
fi
exit "$status"
