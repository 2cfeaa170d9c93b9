#!/usr/bin/env bash
# Runs a command as a client of its own headless weston, in a desktop test's
# session (session.sh). The command sees WAYLAND_DISPLAY and no DISPLAY, and
# Qt's programs run on Wayland; its exit status is this script's.
# Should it fail, weston's log follows its output.
# Usage: on_weston.sh COMMAND [ARGUMENT...]
set -euo pipefail
if [ $# -eq 0 ]; then
    echo "usage: $0 COMMAND [ARGUMENT...]" >&2
    exit 2
fi
# shellcheck source=tests/desktop/session.sh
. "$(dirname "$0")/session.sh" "$@"

export WAYLAND_DISPLAY=zavir2-weston QT_QPA_PLATFORM=wayland
start_session_bus
log=$session/weston.log
start_compositor "$log" "${weston[@]}" --socket="$WAYLAND_DISPLAY"
status=0
"$@" || status=$?
if [ "$status" -ne 0 ]; then
    echo "$0: '$1' exited with status $status; weston's log:" >&2
    cat "$log" >&2
fi
exit "$status"
