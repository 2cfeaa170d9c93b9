#!/usr/bin/env bash
# Runs the staged zavir2 natively on Wayland, driven through the AT-SPI tree:
# under weston (on_weston.sh), or under KDE's KWin or GNOME Shell.
# Usage: wayland_test.sh STAGED_ZAVIR2 SCREENSHOT [weston|kwin|gnome]
set -euo pipefail
program=$1
screenshot=$2
compositor=${3:-weston}
here=$(cd "$(dirname "$0")" && pwd)

mkdir -p "$(dirname "$screenshot")"
# The desktop finds the program's desktop entry and icon where it is installed.
stage=$(dirname "$(dirname "$program")")/share
export XDG_DATA_DIRS=$stage:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}
# GLib passes over an entry whose program is not on the PATH.
PATH=$(dirname "$program"):$PATH
# Debian's pyatspi runs under Debian's own Python.
drive=(/usr/bin/python3 "$here/drive_wayland.py" "$program" "$screenshot")
if [ "$compositor" = weston ]; then
    exec "$here/on_weston.sh" dbus-run-session -- "${drive[@]}"
fi

work=$(mktemp -d)
chmod 700 "$work"
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work
unset DISPLAY
export WAYLAND_DISPLAY=zavir2-test
log=$work/compositor.log
case $compositor in
kwin)
    # The installed kwin_wayland carries a file capability (to raise its
    # limits) that a container may not grant: a copy without it runs. Its
    # scripts print to its log, where the driver reads the windows' places.
    # Without a GPU KWin composites in software, and KWin 6 then offers no
    # screenshot interface: so it shows its screen in a window of an X
    # server of the test's own (its X11 backend), which the driver reads.
    # shellcheck source=tests/desktop/x_server.sh
    . "$here/x_server.sh"
    start_x_server "$work"
    trap 'kill "$x_server" 2>/dev/null || true; rm -rf "$work"' EXIT
    cp "$(command -v kwin_wayland)" "$work/kwin_wayland"
    start=(env DISPLAY="$x_display" KWIN_WAYLAND_NO_PERMISSION_CHECKS=1
        QT_LOGGING_RULES=kwin_scripting.debug=true
        "$work/kwin_wayland" --x11-display "$x_display" --width 1024 --height 768
        --socket "$WAYLAND_DISPLAY" --no-lockscreen --no-global-shortcuts)
    drive+=(--kwin "$log" "$x_display")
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

# The compositor runs in the driver's session: KWin is driven over it.
# shellcheck disable=SC2016 # expanded by the session's shell
dbus-run-session -- bash -c '
    here=$1 log=$2 count=$3; shift 3
    . "$here/wayland_socket.sh"
    "${@:1:count}" >"$log" 2>&1 & compositor=$!; shift "$count"
    status=0
    if ! wait_for_socket "$compositor" "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY"; then
        echo "the compositor did not start" >&2
        status=1
    else
        "$@" || status=$?
    fi
    kill "$compositor"; wait "$compositor" 2>/dev/null
    exit $status' session "$here" "$log" ${#start[@]} "${start[@]}" "${drive[@]}" || {
    status=$?
    echo "the compositor's log:" >&2
    cat "$log" >&2
    exit $status
}
