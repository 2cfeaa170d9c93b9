# shellcheck shell=bash
# Sourced by the desktop tests' scripts. start_x_server FOLDER starts an
# Xvfb with a 1024 x 768 screen, keeping its files in FOLDER, and sets
# x_server to its process and x_display to its display once it accepts
# connections. Xvfb picks a free display itself and writes its number once it
# accepts connections, so neither a display in use nor a slow start can trip
# us. By default it resets whenever its last client leaves (the accessibility
# bus launcher is one, briefly) and refuses connections meanwhile: -noreset.
# shellcheck disable=SC2034 # x_server and x_display are for the caller
start_x_server() {
    local folder=$1
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$folder/display" \
        2>"$folder/xvfb.log" &
    x_server=$!
    for _ in $(seq 100); do
        [ -s "$folder/display" ] && break
        sleep 0.1
    done
    if ! [ -s "$folder/display" ]; then
        cat "$folder/xvfb.log" >&2
        echo "Xvfb did not start" >&2
        return 1
    fi
    x_display=":$(cat "$folder/display")"
}
