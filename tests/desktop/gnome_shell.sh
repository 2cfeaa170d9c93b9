#!/usr/bin/env bash
# Runs GNOME Shell as the window manager of the X server in DISPLAY, in the
# D-Bus session it is started in. It wants a system bus, which a test machine
# may not run: a private bus stands in for it. Its settings stay in memory.
# Usage: gnome_shell.sh [GNOME_SHELL_OPTION...]
set -euo pipefail
work=$(mktemp -d)
dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$work/address" 4>"$work/pid"
# The traps run under set -e too: a command in them that fails (a process
# already gone, a shell that exits with a signal's status) must not end them
# before the private bus is stopped.
trap 'kill "$(cat "$work/pid")" 2>/dev/null || true; rm -rf "$work"' EXIT
DBUS_SYSTEM_BUS_ADDRESS=$(cat "$work/address")
export DBUS_SYSTEM_BUS_ADDRESS XDG_CURRENT_DESKTOP=GNOME GSETTINGS_BACKEND=memory
gnome-shell "$@" &
shell=$!
trap 'kill "$shell" 2>/dev/null || true; wait "$shell" || true
    kill "$(cat "$work/pid")" 2>/dev/null || true; rm -rf "$work"' EXIT
trap 'exit 143' TERM
wait "$shell"
