# shellcheck shell=bash
# Sourced by the desktop tests' scripts. wait_for_socket PROCESS SOCKET waits
# until the compositor PROCESS has made its Wayland SOCKET, for at most ten
# seconds; it fails when the socket is not there by then, or the compositor
# ended first.
wait_for_socket() {
    local process=$1 socket=$2
    for _ in $(seq 100); do
        [ -S "$socket" ] && return 0
        kill -0 "$process" 2>/dev/null || break
        sleep 0.1
    done
    [ -S "$socket" ]
}
