#!/usr/bin/env bash
# Run in a root, in the checkout, once the README's commands have passed
# there: turns the root into a newcomer's GNOME or KDE workstation, as far as
# the test command can tell, and runs scripts/test.sh from a terminal of that
# desktop's session. The desktop's packages that start services on a session
# bus are installed with what they recommend; the terminal has DISPLAY, a
# session bus with the desktop's portals already running on it (they mount
# the document portal in XDG_RUNTIME_DIR, /run/user/0) and the session's
# variables, as an X11 session of that desktop sets them.
# Usage: workstation.sh GNOME|KDE
set -euo pipefail
case ${1:-} in
GNOME)
    # GNOME's portals (its own and GTK's; KDE's too, as GNOME users often
    # have it), the keyring, the calendar's data server, ibus, gvfs.
    packages=(xdg-desktop-portal-gnome xdg-desktop-portal-gtk xdg-desktop-portal-kde fuse3
        gnome-keyring evolution-data-server ibus gvfs-daemons)
    session=(XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_DESKTOP=gnome DESKTOP_SESSION=gnome
        XDG_SESSION_TYPE=x11 GNOME_SHELL_SESSION_MODE=user QT_IM_MODULE=ibus XMODIFIERS=@im=ibus)
    ;;
KDE)
    # Plasma's Qt integration (the Breeze style, the desktop's settings read
    # through the portal), its portal, KIO's FUSE helper.
    packages=(plasma-integration xdg-desktop-portal-kde kio-fuse fuse3)
    session=(XDG_CURRENT_DESKTOP=KDE XDG_SESSION_DESKTOP=KDE DESKTOP_SESSION=plasma
        XDG_SESSION_TYPE=x11 KDE_FULL_SESSION=true KDE_SESSION_VERSION=6 KDE_APPLICATIONS_AS_SCOPE=1)
    ;;
*)
    echo "usage: $0 GNOME|KDE" >&2
    exit 2
    ;;
esac
: "${DISPLAY:?the desktop display}"
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq --install-recommends "${packages[@]}"

export XDG_RUNTIME_DIR=/run/user/0
mkdir -p /run/user && mkdir -m 700 "$XDG_RUNTIME_DIR"
export "${session[@]}"
address=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 3>/tmp/bus.pid)
trap 'kill "$(cat /tmp/bus.pid)" 2>/dev/null || true' EXIT
export DBUS_SESSION_BUS_ADDRESS=$address
# The desktop's portals, started as a session's first portal call starts them.
dbus-send --session --print-reply --dest=org.freedesktop.portal.Desktop /org/freedesktop/portal/desktop \
    org.freedesktop.portal.Settings.Read string:org.freedesktop.appearance string:color-scheme
for _ in $(seq 100); do
    grep -q " $XDG_RUNTIME_DIR/doc " /proc/self/mounts && break
    sleep 0.1
done
echo "the desktop's session: ${session[*]}; its bus started:"
# The services the bus started are told its address.
for entry in /proc/[0-9]*; do
    if tr '\0' '\n' 2>/dev/null <"$entry/environ" | grep -qxF "DBUS_STARTER_ADDRESS=$address"; then
        echo "  $(tr '\0' ' ' <"$entry/cmdline")"
    fi
done
grep " $XDG_RUNTIME_DIR/" /proc/self/mounts || echo "(nothing mounted in $XDG_RUNTIME_DIR)"
scripts/test.sh
