#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, skipping what
# is already there. Usage: scripts/deps.sh build|test|fuzz|bench|fresh|cross
set -euo pipefail

# Every name is a package of both Debian 12 and Debian 13.
# libboost-dev: the estimate's arithmetic (Boost.Multiprecision, headers only).
core=(cmake ninja-build g++ libboost-dev)
# pkgconf: pkg-config, whose own package name is only a transitional one on
# both. Liberation Sans 2, the face the window uses: Debian 13's
# fonts-liberation, Debian 12's fonts-liberation2 (its fonts-liberation is
# Liberation 1). qt6-translations-l10n: Qt's own texts in Russian. make:
# CMake's default generator, which distributions build with.
liberation=fonts-liberation
# Plasma's platform theme and Breeze for Qt 6, whose looks the window's tests
# check: Debian 13's Plasma 6 has them; Debian 12's Plasma 5 has none for Qt 6.
plasma=(breeze plasma-integration)
if grep -qx 'VERSION_ID="12"' /etc/os-release; then
    liberation=fonts-liberation2
    plasma=()
fi
build=("${core[@]}" make pkgconf qt6-base-dev libgl-dev "$liberation" qt6-translations-l10n)
# The installation and package checks, and the test of the installed window
# in a real X server driven through the accessibility tree, bare and under the
# window managers of three desktops (openbox, Xfce's xfwm4, GNOME's metacity),
# and natively on Wayland under weston (qt6-wayland: Qt's Wayland platform);
# KDE's KWin on X11 and on Wayland with its Breeze frames; GNOME Shell on
# both, which the tests ask over the session bus (python3-gi). xauth: xvfb-run needs it, and it
# is only a recommendation of xvfb. devscripts: hardening-check. debhelper and
# build-essential (which dpkg-buildpackage checks for): the Debian package's build. git: which files an earlier package build left in debian/.
# Qt's GTK platform theme and qt6ct: the looks of GNOME and of desktops that
# leave Qt's colours to qt6ct, which the window's tests check.
# orca and speech-dispatcher: what the screen reader says of the window;
# locales: the Russian locale it speaks in, made by the test itself.
# The scripts' linters (shellcheck, pyflakes3), and git for the files they look at.
test=(libgtest-dev libbenchmark-dev dpkg-dev build-essential debhelper desktop-file-utils appstream lintian man-db
    devscripts git xvfb xauth openbox dbus at-spi2-core python3-pyatspi python3-xlib imagemagick
    xfwm4 metacity weston qt6-wayland orca speech-dispatcher locales shellcheck pyflakes3
    kwin-x11 kwin-wayland kwin-style-breeze gnome-shell python3-gi qt6-gtk-platformtheme qt6ct
    "${plasma[@]}")
fuzz=(clang libclang-rt-dev)
# The start-up benchmark runs its probes as on a desktop: in an X server with
# a session bus and the accessibility bus, and watches their first frame
# through the X server's DAMAGE extension (python3-xlib).
bench=(libbenchmark-dev xvfb xauth dbus at-spi2-core python3-xlib)
# scripts/fresh-check.sh: pristine Debian roots to run the README's commands
# in, the X server their windows show on, and the screenshots of them.
fresh=(mmdebstrap xvfb x11-utils x11-apps imagemagick)
# The estimate and the command line for other architectures, run under
# emulation; googletest holds GoogleTest's sources, built for each target.
cross=(googletest qemu-user g++-i686-linux-gnu g++-aarch64-linux-gnu g++-arm-linux-gnueabihf
    g++-powerpc64le-linux-gnu g++-s390x-linux-gnu)

case "${1:-build}" in
build) wanted=("${build[@]}") ;;
test) wanted=("${build[@]}" "${test[@]}") ;;
fuzz) wanted=("${build[@]}" "${fuzz[@]}") ;;
bench) wanted=("${build[@]}" "${bench[@]}") ;;
fresh) wanted=("${fresh[@]}") ;;
cross) wanted=("${core[@]}" "${cross[@]}") ;;
*)
    echo "usage: $0 build|test|fuzz|bench|fresh|cross" >&2
    exit 2
    ;;
esac

missing=()
for package in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" apt-get update -qq
# Another installation running at the same time is waited for, not failed on.
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    -o DPkg::Lock::Timeout=600 "${missing[@]}"
