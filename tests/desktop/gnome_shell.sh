#!/usr/bin/env bash
# Runs GNOME Shell in a desktop test's session (session.sh), with the options
# given. It wants a system bus, which a test machine may not run: a private
# bus that activates nothing stands in for it. Its settings stay in memory.
#
# GNOME Shell before 47 (Debian 12 has 43) starts ibus-daemon as it starts,
# running JavaScript in the child it forks for it, and that child can
# deadlock before it runs the daemon: the shell then waits on it for good,
# its windows and its D-Bus calls unanswered
# (https://gitlab.gnome.org/GNOME/gnome-shell/-/issues/6698). A child forked
# by the shell runs another program within milliseconds; one still the
# shell's own after a few seconds is that deadlock, and is ended, which the
# shell takes for the daemon started. The log says when that happened.
# Usage: gnome_shell.sh [GNOME_SHELL_OPTION...]
set -euo pipefail
# shellcheck source=tests/desktop/session.sh
. "$(dirname "$0")/session.sh" "$@"
start_bus system
export DBUS_SYSTEM_BUS_ADDRESS=$bus_address XDG_CURRENT_DESKTOP=GNOME GSETTINGS_BACKEND=memory
gnome-shell "$@" &
shell=$!

# How many times each child of the shell was seen still being the shell,
# looked for twice a second. A child that runs its program is not seen again.
declare -A unexeced=()
stuck=6
while kill -0 "$shell" 2>/dev/null; do
    for entry in /proc/[0-9]*; do
        { read -r name <"$entry/comm" && [ "$name" = gnome-shell ] && read -r stat <"$entry/stat"; } \
            2>/dev/null || continue
        # The parent's process, the field after the state, after the name.
        read -r _ parent _ <<<"${stat##*) }"
        [ "$parent" = "$shell" ] || continue
        child=${entry#/proc/}
        unexeced[$child]=$((${unexeced[$child]:-0} + 1))
        if [ "${unexeced[$child]}" -eq "$stuck" ]; then
            echo "gnome_shell.sh: ended the shell's child $child, still the shell" \
                "$((stuck / 2)) s after it was forked (GNOME Shell's issue 6698)" >&2
            kill -KILL "$child" 2>/dev/null || true
        fi
    done
    sleep 0.5
done
wait "$shell"
