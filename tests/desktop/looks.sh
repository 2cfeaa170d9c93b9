#!/usr/bin/env bash
# Runs the window tests that check the window's look in each look a desktop
# gives Qt programs on X11, as the desktop sets it up: Qt's own Fusion; GTK's
# Adwaita, Adwaita dark and high contrast themes through Qt's GTK platform
# theme; each of qt6ct's colour schemes; Breeze and Breeze Dark through
# Plasma's platform theme. A look whose packages are not installed is said
# and left out; the windows checked are kept in PICTURES, a folder a look.
# Usage: looks.sh WINDOW_TEST PICTURES
set -euo pipefail
if [ $# -ne 2 ]; then
    echo "usage: $0 WINDOW_TEST PICTURES" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/desktop/session.sh
. "$here/session.sh" "$@"
window_test=$1
pictures=$2

checks=("everyTabStopShowsItsFocus:desktop, desktop" "choiceItemsKeepApartInEveryStyle:desktop"
    "textsReadOnWhatIsBehindThem:desktop" "noticeAndMenuReadInEveryLook:desktop")
plugins=$(dirname "$(compgen -G '/usr/lib/*/qt6/plugins/platforms/libqxcb.so' | head -n 1)")/..

start_x_server
export DISPLAY=$x_display QT_QPA_PLATFORM=xcb
start_session_bus
rm -rf "$pictures"

failed=()
# look NAME [VARIABLE=VALUE...]: the checks in a session whose configuration
# is in $config (made beforehand), with the variables set.
look() {
    local name=$1 log=$session/look.log
    shift
    if env XDG_CONFIG_HOME="$config" ZAVIR2_LOOK_PICTURES="$pictures/$name" "$@" \
        "$window_test" "${checks[@]}" >"$log" 2>&1; then
        echo "look $name: passed"
    else
        echo "look $name: FAILED"
        grep -E '^(FAIL|   Loc)' "$log" || cat "$log"
        failed+=("$name")
    fi
}

# fresh_config: an empty configuration folder for the next look.
fresh_config() {
    config=$(mktemp -d "$session/config.XXXXXX")
}

fresh_config
look Fusion

if [ -f "$plugins/platformthemes/libqgtk3.so" ]; then
    for theme in Adwaita Adwaita:dark HighContrast HighContrastInverse; do
        fresh_config
        look "GTK ${theme/:/ }" QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME="$theme"
    done
else
    echo "looks: Qt's GTK platform theme is not installed (qt6-gtk-platformtheme)"
fi

# All of qt6ct's schemes but "waves", whose window, button and field colours
# are one: Fusion draws a choice item's circle in them, 1.02:1 on the window,
# in every Qt program.
if [ -f "$plugins/platformthemes/libqt6ct.so" ]; then
    for scheme in /usr/share/qt6ct/colors/*.conf; do
        [ "$(basename "$scheme")" != waves.conf ] || continue
        fresh_config
        mkdir "$config/qt6ct"
        printf '[Appearance]\ncolor_scheme_path=%s\ncustom_palette=true\nstyle=Fusion\n' \
            "$scheme" >"$config/qt6ct/qt6ct.conf"
        look "qt6ct $(basename "$scheme" .conf)" QT_QPA_PLATFORMTHEME=qt6ct
    done
else
    echo "looks: qt6ct is not installed"
fi

# A Plasma session's colours are those of its scheme, copied into kdeglobals
# when the user picks it.
if [ -f "$plugins/platformthemes/KDEPlasmaPlatformTheme6.so" ] &&
    [ -f "$plugins/styles/breeze6.so" ]; then
    for scheme in BreezeLight BreezeDark; do
        fresh_config
        { cat "/usr/share/color-schemes/$scheme.colors"; printf '\n[KDE]\nwidgetStyle=Breeze\n'; } \
            >"$config/kdeglobals"
        look "Plasma $scheme" QT_QPA_PLATFORMTHEME=kde XDG_CURRENT_DESKTOP=KDE \
            KDE_FULL_SESSION=true KDE_SESSION_VERSION=6
    done
else
    echo "looks: Plasma's platform theme and Breeze are not installed (plasma-integration, breeze)"
fi

# The README shows the window in Fusion and in qt6ct's "darker" scheme, as
# these tests draw it, the same on Debian 12 and 13: the pictures must stay
# that. RMSE, from 0 (the same) to 1.
readme_picture() {
    local drawn=$pictures/$1/window.png shown=$here/../../docs/$2 distance
    [ -f "$drawn" ] || return 0
    distance=$(compare -metric RMSE "$drawn" "$shown" null: 2>&1 | sed -n 's/.*(\(.*\))/\1/p')
    if ! awk -v d="${distance:-1}" 'BEGIN { exit !(d <= 0.01) }'; then
        echo "looks: docs/$2 is not the window as drawn now (RMSE ${distance:-unknown});" \
            "the new picture is $drawn" >&2
        failed+=("docs/$2")
    fi
}
readme_picture Fusion window-light.png
readme_picture "qt6ct darker" window-dark.png

if [ ${#failed[@]} -gt 0 ]; then
    echo "looks failed: ${failed[*]}" >&2
    exit 1
fi
