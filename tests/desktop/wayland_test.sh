#!/usr/bin/env bash
# Runs the staged zavir2 natively on Wayland, driven through the AT-SPI tree,
# under weston, KDE's KWin or GNOME Shell.
# Usage: wayland_test.sh STAGED_ZAVIR2 SCREENSHOT [weston|kwin|gnome]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/desktop/session.sh
. "$here/session.sh" "$@"
program=$1
screenshot=$2
compositor=${3:-weston}

mkdir -p "$(dirname "$screenshot")"
# The desktop finds the program's desktop entry and icon where it is installed.
XDG_DATA_DIRS=$(dirname "$(dirname "$program")")/share:/usr/local/share:/usr/share
export XDG_DATA_DIRS
# GLib passes over an entry whose program is not on the PATH.
PATH=$(dirname "$program"):$PATH
# Debian's pyatspi runs under Debian's own Python.
drive=(/usr/bin/python3 "$here/drive_wayland.py" "$program" "$screenshot")
export WAYLAND_DISPLAY=zavir2-test
start_session_bus
case $compositor in
weston)
    start=("${weston[@]}" --socket="$WAYLAND_DISPLAY")
    ;;
kwin)
    # The installed kwin_wayland carries a file capability (to raise its
    # limits) that a container may not grant: a copy without it runs. Its
    # scripts print to its log, where the driver reads the windows' places.
    # Without a GPU KWin composites in software, and KWin 6 then offers no
    # screenshot interface: so it shows its screen in a window of an X
    # server of the test's own (its X11 backend), which the driver reads.
    start_x_server
    cp "$(command -v kwin_wayland)" "$session/kwin_wayland"
    start=(env DISPLAY="$x_display" KWIN_WAYLAND_NO_PERMISSION_CHECKS=1
        QT_LOGGING_RULES=kwin_scripting.debug=true
        "$session/kwin_wayland" --x11-display "$x_display" --width 1024 --height 768
        --socket "$WAYLAND_DISPLAY" --no-lockscreen --no-global-shortcuts)
    drive+=(--kwin "$session/compositor.log" "$x_display")
    ;;
gnome)
    start=("$here/gnome_shell.sh" --wayland --headless --virtual-monitor 1024x768 --unsafe-mode
        --wayland-display="$WAYLAND_DISPLAY")
    drive+=(--gnome-shell)
    ;;
*)
    echo "unknown compositor $compositor" >&2
    exit 2
    ;;
esac

start_compositor "$session/compositor.log" "${start[@]}"
drive_beside compositor "$session/compositor.log" "${drive[@]}"
