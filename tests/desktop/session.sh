# shellcheck shell=bash
# Sourced first by each desktop test's script, with its arguments: the test
# runs in a session of its own, whatever the terminal it was started from
# has (a desktop's DISPLAY, session bus, /run/user folder and the like).
# The script runs again with PATH, the test's own variables and the
# sanitizers' options alone, HOME and XDG_RUNTIME_DIR in a work folder
# ($session); Python writes no bytecode into the sources, which the package
# build copies. Its session bus activates only the services the tests use,
# so a workstation's portals or keyring never start. On exit every process
# that inherited ZAVIR2_SESSION is stopped, what they mounted unmounted, and
# the folder removed. A script run inside a session (gnome_shell.sh) joins it.
if [ -z "${ZAVIR2_SESSION:-}" ]; then
    exec env -i PATH="$PATH" LANG=C.UTF-8 PYTHONDONTWRITEBYTECODE=1 ${TMPDIR:+TMPDIR="$TMPDIR"} \
        ${DRIVER:+DRIVER="$DRIVER"} ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} \
        ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} \
        ZAVIR2_SESSION=new bash "$0" "$@"
fi

# A headless weston on a 1024 x 768 screen, drawing with pixman so that its
# screenshooter has pixels to save; the caller adds --socket.
# shellcheck disable=SC2034 # for the caller
weston=(weston --backend=headless-backend.so --use-pixman --no-config --debug --width=1024
    --height=768)

# start_bus NAME SERVICE... starts a D-Bus daemon that can activate the
# SERVICEs (those installed) and nothing else, and sets bus_address to its
# address.
start_bus() {
    local name=$1 service folder
    shift
    mkdir -p "$session/$name-services"
    for service in "$@"; do
        for folder in /usr/local/share/dbus-1/services /usr/share/dbus-1/services; do
            if [ -f "$folder/$service.service" ]; then
                ln -s "$folder/$service.service" "$session/$name-services/"
                break
            fi
        done
    done
    cat >"$session/$name.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$session</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$session/$name-services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
    dbus-daemon --config-file="$session/$name.conf" --fork --print-address=3 \
        3>"$session/$name.address" 2>"$session/$name.log"
    bus_address=$(head -n 1 "$session/$name.address")
}

# Starts the session bus, once DISPLAY or WAYLAND_DISPLAY is set: the
# services it starts get its environment. It activates the accessibility
# bus, Xfce's settings (xfwm4 waits for them) and GSettings' store.
start_session_bus() {
    start_bus session org.a11y.Bus org.xfce.Xfconf ca.desrt.dconf
    export DBUS_SESSION_BUS_ADDRESS=$bus_address
}

# Starts an Xvfb with a 1024 x 768 screen and sets x_server to its process
# and x_display to its display once it accepts connections. Xvfb picks a free
# display itself and writes its number once it accepts connections. It would
# reset whenever its last client leaves (the accessibility bus launcher is
# one, briefly) and refuse connections meanwhile: -noreset.
# shellcheck disable=SC2034 # for the caller
start_x_server() {
    local number=$session/x-display
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$number" \
        2>"$session/xvfb.log" &
    x_server=$!
    for _ in $(seq 100); do
        [ -s "$number" ] && break
        kill -0 "$x_server" 2>/dev/null || break
        sleep 0.1
    done
    if ! [ -s "$number" ]; then
        cat "$session/xvfb.log" >&2
        echo "Xvfb did not start" >&2
        return 1
    fi
    x_display=":$(cat "$number")"
}

# start_compositor LOG COMMAND... starts a Wayland compositor, its output in
# LOG, and waits at most ten seconds for its socket
# $XDG_RUNTIME_DIR/$WAYLAND_DISPLAY; fails, showing LOG, when the socket is not
# there by then or the compositor ended first.
start_compositor() {
    local log=$1 process
    shift
    "$@" >"$log" 2>&1 &
    process=$!
    for _ in $(seq 100); do
        [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && return 0
        kill -0 "$process" 2>/dev/null || break
        sleep 0.1
    done
    [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && return 0
    cat "$log" >&2
    echo "the compositor '$1' did not start" >&2
    return 1
}

# drive_beside WHAT LOG DRIVER... runs the DRIVER beside the WHAT (a
# compositor or window manager) whose output is in LOG, and exits with the
# driver's status: LOG is shown whole when the driver failed, and otherwise
# only what the test's own wrappers said there (gnome_shell.sh's lines).
drive_beside() {
    local what=$1 log=$2 status=0
    shift 2
    "$@" || status=$?
    if [ "$status" -ne 0 ]; then
        echo "the $what's log:" >&2
        cat "$log" >&2
    else
        grep '^gnome_shell\.sh: ' "$log" >&2 || true
    fi
    exit "$status"
}

# Sets pids to the processes of the session still running, but this shell.
# Reads each environment with builtins alone: a command for each of a
# machine's processes would take seconds.
session_processes() {
    local entry variables variable
    pids=()
    for entry in /proc/[0-9]*; do
        [ "${entry#/proc/}" != $$ ] || continue
        mapfile -d '' -t variables 2>/dev/null <"$entry/environ" || continue
        for variable in "${variables[@]}"; do
            if [ "$variable" = "ZAVIR2_SESSION=$session" ]; then
                pids+=("${entry#/proc/}")
                break
            fi
        done
    done
}

# Runs on exit, whatever ends the script, with set -e in force: no step may
# fail before the folder is gone.
session_end() {
    local status=$? pids mounts mount
    trap - EXIT
    session_processes
    if [ ${#pids[@]} -gt 0 ]; then
        kill "${pids[@]}" 2>/dev/null || true
        for _ in $(seq 50); do
            session_processes
            [ ${#pids[@]} -gt 0 ] || break
            sleep 0.1
        done
        if [ ${#pids[@]} -gt 0 ]; then
            kill -KILL "${pids[@]}" 2>/dev/null || true
        fi
    fi
    # A document portal mounts its FUSE file system in XDG_RUNTIME_DIR.
    mapfile -t mounts < <(awk -v folder="$session/" 'index($5, folder) == 1 { print $5 }' \
        /proc/self/mountinfo | sort -r)
    for mount in "${mounts[@]}"; do
        fusermount3 -u -z "$mount" 2>/dev/null || umount -l "$mount" 2>/dev/null ||
            echo "session: could not unmount $mount" >&2
    done
    rm -rf --one-file-system "$session" || status=1
    exit "$status"
}

if [ "$ZAVIR2_SESSION" != new ]; then
    session=$ZAVIR2_SESSION
    return 0
fi
session=$(mktemp -d "${TMPDIR:-/tmp}/zavir2-session.XXXXXX")
ZAVIR2_SESSION=$session
trap session_end EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
mkdir -m 700 "$session/home" "$session/runtime"
export ZAVIR2_SESSION HOME=$session/home XDG_RUNTIME_DIR=$session/runtime
