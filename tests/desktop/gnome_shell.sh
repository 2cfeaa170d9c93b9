#!/usr/bin/env bash
# Runs GNOME Shell in a desktop test's session (session.sh), with the options
# given. It wants a system bus, which a test machine may not run: a private
# bus that activates nothing stands in for it. Its settings stay in memory.
# Usage: gnome_shell.sh [GNOME_SHELL_OPTION...]
set -euo pipefail
# shellcheck source=tests/desktop/session.sh
. "$(dirname "$0")/session.sh" "$@"
start_bus system
export DBUS_SYSTEM_BUS_ADDRESS=$bus_address XDG_CURRENT_DESKTOP=GNOME GSETTINGS_BACKEND=memory
exec gnome-shell "$@"
