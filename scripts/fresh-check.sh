#!/usr/bin/env bash
# Tries the README's two commands as a new user would, on a pristine Debian 12:
# makes a minimal root with mmdebstrap (the mirror taken from this machine's
# apt sources), clones this checkout into it, runs scripts/test.sh there, then
# scripts/run.sh against an X server of its own, waits for the window "Zavir2"
# and keeps a screenshot. A package that deps.sh forgets makes one of the two
# fail here, however much the machine running this has installed.
#
# Needs root (chroot and mounts) and the package mirror. Where it has neither
# it says so in one line and skips, or fails when CI=true.
# Artifacts (logs, screenshot): ${BUILD_DIR:-build}/artifacts/fresh-root/.
set -euo pipefail
cd "$(dirname "$0")/.."
checkout=$PWD
artifacts=$checkout/${BUILD_DIR:-build}/artifacts/fresh-root

cannot() {
    echo "fresh-check: cannot run: $*" >&2
    [ "${CI:-}" = true ] && exit 1
    echo "fresh-check: skipped (it fails instead when CI=true)" >&2
    exit 0
}

failed() {
    local what=$1 log=$2
    echo "fresh-check: FAILED: $what on the fresh Debian 12 root; the end of $log:" >&2
    tail -n 40 "$log" >&2
    exit 1
}

[ "$(id -u)" -eq 0 ] || cannot "needs root to make the root, chroot into it and mount in it"
scripts/deps.sh fresh >/dev/null 2>&1 || cannot "could not install mmdebstrap (no network to the package mirror?)"

# The machine's own sources, and the settings it reaches them with.
sources=()
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] && grep -qE '^[[:space:]]*[^#[:space:]]' "$file" && sources+=("$file")
done
[ ${#sources[@]} -gt 0 ] || cannot "this machine has no apt sources to take the mirror from"
aptopts=()
for key in Acquire::Check-Valid-Until Acquire::Check-Date Acquire::http::Proxy Acquire::https::Proxy; do
    value=$(apt-config dump --format '%v%n' "$key" 2>/dev/null | head -n 1)
    [ -n "$value" ] && aptopts+=(--aptopt="$key \"$value\";")
done

rm -rf "$artifacts"
mkdir -p "$artifacts"
work=$(mktemp -d "${TMPDIR:-/tmp}/zavir2-fresh.XXXXXX")
root=$work/root
mounted=()

# Unmounts in reverse order, and removes the root only once nothing of the
# machine is mounted in it any more.
cleanup() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount -R "${mounted[i]}" 2>/dev/null || umount -R -l "${mounted[i]}" 2>/dev/null || true
    done
    if grep -q " $work/" /proc/self/mounts; then
        echo "fresh-check: something is still mounted under $work; left in place" >&2
    else
        rm -rf --one-file-system "$work"
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

started=$SECONDS
echo "fresh-check: making a minimal Debian 12 root"
mmdebstrap --variant=minbase --quiet "${aptopts[@]}" bookworm "$root" "${sources[@]}" \
    >"$artifacts/mmdebstrap.log" 2>&1 ||
    cannot "mmdebstrap could not make the root (no network to the package mirror?): $(tail -n 1 "$artifacts/mmdebstrap.log")"
made=$SECONDS
echo "fresh-check: root made in $((made - started)) s"

attach() {
    mkdir -p "$root$2"
    mount "${@:3}" "$1" "$root$2"
    mounted+=("$root$2")
}
attach proc /proc -t proc
attach sysfs /sys -t sysfs
attach /dev /dev --rbind --make-rslave
attach tmpfs /tmp -t tmpfs

git clone -q "$checkout" "$root/root/zavir2"

# Runs a command in the root's checkout with a clean environment.
inside() {
    chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        bash -c 'cd /root/zavir2 && "$@"' bash "$@"
}

echo "fresh-check: scripts/test.sh"
inside scripts/test.sh >"$artifacts/test.log" 2>&1 || failed "scripts/test.sh" "$artifacts/test.log"
tested=$SECONDS
grep -E 'tests passed' "$artifacts/test.log" | tail -n 1 | sed 's/^/fresh-check: /'

echo "fresh-check: scripts/run.sh under Xvfb"
inside bash -s >"$artifacts/run.log" 2>&1 <<'RUN' || failed "scripts/run.sh" "$artifacts/run.log"
set -euo pipefail
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>/tmp/display &
xvfb=$!
for _ in $(seq 50); do [ -s /tmp/display ] && break; sleep 0.1; done
export DISPLAY=:$(cat /tmp/display)
scripts/run.sh &
app=$!
trap 'kill $app $xvfb 2>/dev/null || true' EXIT

# The window counts once it is mapped with its title; run.sh builds first.
for _ in $(seq 600); do
    if ! kill -0 $app 2>/dev/null; then
        echo "scripts/run.sh ended before the window appeared"
        exit 1
    fi
    /usr/bin/python3 - <<'PY' && break
import sys
from Xlib import X, display
screen = display.Display().screen()
for window in screen.root.query_tree().children:
    if window.get_wm_name() == "Zavir2" and window.get_attributes().map_state == X.IsViewable:
        sys.exit(0)
sys.exit(1)
PY
    sleep 0.5
done
sleep 1
import -window root /tmp/zavir2.png
colours=$(identify -format %k /tmp/zavir2.png)
echo "window \"Zavir2\" shown; the screenshot has $colours colours"
# The picture alone has hundreds: a handful means nothing was drawn.
[ "$colours" -gt 100 ]
RUN
cp "$root/tmp/zavir2.png" "$artifacts/zavir2.png"
ran=$SECONDS
tail -n 1 "$artifacts/run.log" | sed 's/^/fresh-check: /'
echo "fresh-check: passed in $((ran - started)) s (root $((made - started)) s," \
    "test.sh $((tested - made)) s, run.sh $((ran - tested)) s); screenshot $artifacts/zavir2.png"
