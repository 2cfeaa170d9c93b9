#!/usr/bin/env bash
# Run in a pristine root: starts an X server of its own, runs COMMAND, waits
# until a window "Zavir2" is mapped and drawn, and dumps the screen to
# /tmp/screen.xwd.
# Usage: show-window.sh COMMAND...
set -euo pipefail
rm -f /tmp/display /tmp/screen.xwd
# Without -noreset, Xvfb resets when its last client leaves (the first
# screen dump below) and refuses connections meanwhile.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>/tmp/display &
xvfb=$!
app=
trap 'kill $app $xvfb 2>/dev/null || true' EXIT

# Waits, checking every half second, until CONDITION holds; fails with WHAT
# after SECONDS.
wait_until() {
    local seconds=$1 what=$2
    shift 2
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        if [ $SECONDS -ge $deadline ]; then
            echo "no $what after $seconds s"
            exit 1
        fi
        if [ -n "$app" ] && ! kill -0 "$app" 2>/dev/null; then
            echo "$command ended before the window appeared"
            exit 1
        fi
        sleep 0.5
    done
}

started() { [ -s /tmp/display ]; }
wait_until 10 "X server" started
DISPLAY=:$(cat /tmp/display)
export DISPLAY
xwd -root -silent >/tmp/empty.xwd

command=$*
"$@" &
app=$!
# The window counts once it is mapped with its title (run.sh builds first),
# and drawn: the screen differs from the empty one and has stopped changing.
mapped() { xwininfo -name Zavir2 2>/dev/null | grep -q 'Map State: IsViewable'; }
wait_until 300 "window \"Zavir2\" from $command" mapped
drawn() {
    xwd -root -silent >/tmp/screen.xwd
    ! cmp -s /tmp/screen.xwd /tmp/empty.xwd && cmp -s /tmp/screen.xwd /tmp/previous.xwd && return
    mv /tmp/screen.xwd /tmp/previous.xwd
    return 1
}
wait_until 30 "settled drawing of the window" drawn
echo "window \"Zavir2\" shown by $command"
