#!/usr/bin/env bash
# Tries the README's two commands as a new user would, on a pristine root of
# each Debian release the project supports: makes a minimal root with
# mmdebstrap (the mirror taken from this machine's apt sources, the suites
# those of the release) and clones this checkout into it. The README's
# commands run first, before anything else is installed there:
# scripts/run.sh, showing its window on an X server outside the root as a
# desktop would (the screenshot is kept), then scripts/test.sh. Only then, in
# another clone in the same root, the Debian package is built as a packager
# would (the upstream tarball from the commit, `apt-get build-dep ./`,
# `dpkg-buildpackage -us -uc` with its unit tests), and the build must leave
# the clone as Git has it; lintian runs on what it made, Debian's autopkgtest
# tests the package (its `null` way, in the root itself), and the package
# must be the same to the byte as the one scripts/test.sh built. A package
# that deps.sh or Build-Depends forgets makes one of these fail here, however
# much the machine running this has installed. What runs inside a root is in
# scripts/fresh-root/.
#
# The Debian package that the oldest release's root builds is installed, as a
# user would install it with apt-get, on a pristine root of each newer release
# (another one than the root the rest runs in); zavir2-cli must answer there
# and the window must appear. So one package serves every supported release.
#
# Usage: scripts/fresh-check.sh [RELEASE...]  (bookworm, trixie; both when none
# is given; trixie alone has no Debian 12 package to install). Needs root
# (chroot and mounts) and the package mirror. Where it has neither it says so
# in one line and skips, or fails when CI=true.
# Artifacts (logs, screenshots, the package): ${BUILD_DIR:-build}/artifacts/fresh-root/RELEASE/.
set -euo pipefail
cd "$(dirname "$0")/.."
checkout=$PWD
all_artifacts=$checkout/${BUILD_DIR:-build}/artifacts/fresh-root

# The supported releases, oldest first.
supported=(bookworm trixie)
declare -A numbers=([bookworm]=12 [trixie]=13)
# The desktop whose workstation each release's root becomes at the end.
declare -A workstations=([bookworm]=GNOME [trixie]=KDE)
# Last, the package cross-built on the root for another architecture (and
# QEMU's name for it), where the release's Qt can be installed for it.
declare -A cross=([trixie]="arm64 aarch64")
for release in "$@"; do
    if [ -z "${numbers[$release]:-}" ]; then
        echo "usage: $0 [RELEASE...], each one of: ${supported[*]}" >&2
        exit 2
    fi
done
releases=()
for release in "${supported[@]}"; do
    if [ $# -eq 0 ] || [[ " $* " == *" $release "* ]]; then
        releases+=("$release")
    fi
done

cannot() {
    echo "fresh-check: cannot run: $*" >&2
    [ "${CI:-}" = true ] && exit 1
    echo "fresh-check: skipped (it fails instead when CI=true)" >&2
    exit 0
}

# The release being tried, for messages.
debian=
failed() {
    local what=$1 log=$2
    echo "fresh-check: FAILED on $debian: $what; the end of $log:" >&2
    tail -n 40 "$log" >&2
    exit 1
}

[ "$(id -u)" -eq 0 ] || cannot "needs root to make the roots, chroot into them and mount in them"
scripts/deps.sh fresh >/dev/null 2>&1 || cannot "could not install mmdebstrap (no network to the package mirror?)"

# The machine's own Debian mirrors, as apt reads them from its sources: each
# suite of its release (bookworm, bookworm-updates, bookworm-security, ...),
# given to mmdebstrap with the release's name in its place. Other vendors'
# repositories, which a pristine Debian root does not have, are left out.
own=$(sed -n "s/^VERSION_CODENAME=//p" /etc/os-release)
[ -n "$own" ] || cannot "this machine does not say which Debian release it runs"
# shellcheck disable=SC2016 # apt's own placeholders
mapfile -t own_mirrors < <(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' \
    'Created-By: Packages' | awk -v own="$own" '$2 == own || index($2, own "-") == 1' | sort -u)
[ ${#own_mirrors[@]} -gt 0 ] || cannot "no apt source of this machine names its release, $own"
aptopts=()
for key in Acquire::Check-Valid-Until Acquire::Check-Date Acquire::http::Proxy Acquire::https::Proxy; do
    value=$(apt-config dump --format '%v%n' "$key" 2>/dev/null | head -n 1)
    [ -n "$value" ] && aptopts+=(--aptopt="$key \"$value\";")
done

# The mirror lines for RELEASE, one a line: "deb URI SUITE COMPONENT".
mirrors() {
    local release=$1 uri suite component
    for entry in "${own_mirrors[@]}"; do
        read -r uri suite component <<<"$entry"
        echo "deb $uri $release${suite#"$own"} $component"
    done
}

work=
root=
x_server=
# Ends every process that runs in the root.
stop_root_processes() {
    local entry pids=()
    for entry in /proc/[0-9]*; do
        [ "$(readlink "$entry/root" 2>/dev/null)" = "$root" ] && pids+=("${entry#/proc/}")
    done
    [ ${#pids[@]} -eq 0 ] || kill -KILL "${pids[@]}" 2>/dev/null || true
}
# Unmounts whatever is mounted in the roots, the innermost first: the
# machine's folders and what the root's own programs mounted (a document
# portal's FUSE file system). The roots go only once nothing is left.
unmount() {
    local mount
    [ -n "$work" ] || return 0
    while read -r mount; do
        umount "$mount" 2>/dev/null || umount -l "$mount" 2>/dev/null || true
    done < <(awk -v folder="$work/" 'index($5, folder) == 1 { print $5 }' /proc/self/mountinfo | sort -r)
}
cleanup() {
    [ -z "$root" ] || stop_root_processes
    unmount
    [ -n "$work" ] || return 0
    if grep -q " $work/" /proc/self/mounts; then
        echo "fresh-check: something is still mounted under $work; left in place" >&2
    else
        rm -rf --one-file-system "$work"
    fi
    work=
}
trap 'cleanup; [ -z "$x_server" ] || kill "$x_server"' EXIT
trap 'exit 130' INT TERM

# The display that the roots' windows show on, as a desktop's would: this
# machine's, outside every root, so that a root has only what the README's
# commands installed there. A client in a root reaches it through its
# abstract socket. -noreset: it would reset as each client leaves.
screen=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$screen" 2>/dev/null &
x_server=$!
for _ in $(seq 100); do
    [ -s "$screen" ] && break
    sleep 0.1
done
[ -s "$screen" ] || cannot "Xvfb did not start"
DISPLAY=:$(cat "$screen")
export DISPLAY
rm -f "$screen"

attach() {
    mkdir -p "$root$2"
    mount "${@:3}" "$1" "$root$2"
}

# Runs a command in the root, in its checkout where it has one, with a clean
# environment but for the display a desktop gives its terminal.
inside() {
    chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb ${DISPLAY:+DISPLAY="$DISPLAY"} \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        bash -c 'if [ -d /root/zavir2 ]; then cd /root/zavir2; fi && exec "$@"' bash "$@"
}

# Waits, checking every half second, until CONDITION holds; fails with WHAT
# after SECONDS, or as soon as the process APP has ended.
wait_until() {
    local seconds=$1 what=$2 app=$3
    shift 3
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        [ $SECONDS -lt $deadline ] || { echo "no $what after $seconds s"; return 1; }
        kill -0 "$app" 2>/dev/null || { echo "the program ended before $what"; return 1; }
        sleep 0.5
    done
}
mapped() { xwininfo -name Zavir2 2>/dev/null | grep -q 'Map State: IsViewable'; }
# Drawn: the screen differs from the empty one and has stopped changing.
drawn() {
    xwd -root -silent >"$work/screen.xwd"
    ! cmp -s "$work/screen.xwd" "$work/empty.xwd" && cmp -s "$work/screen.xwd" "$work/previous.xwd" &&
        return
    mv "$work/screen.xwd" "$work/previous.xwd"
    return 1
}

# show_window PNG LOG COMMAND... runs COMMAND in the root with this machine's
# X server for its display, as a program run from a desktop's terminal shows
# its window there; waits until a window "Zavir2" is mapped (run.sh builds
# first) and drawn, keeps the screen as PNG and ends the program. The
# picture alone has hundreds of colours, an empty screen one.
show_window() {
    local png=$1 log=$2 app colours
    shift 2
    rm -f "$work/screen.xwd" "$work/previous.xwd"
    xwd -root -silent >"$work/empty.xwd"
    inside "$@" >>"$log" 2>&1 &
    app=$!
    {
        wait_until 600 "window \"Zavir2\"" "$app" mapped &&
            wait_until 30 "settled drawing of the window" "$app" drawn
    } >>"$log" 2>&1 || {
        stop_root_processes
        failed "$* showed no window" "$log"
    }
    stop_root_processes
    wait "$app" 2>/dev/null || true
    echo "window \"Zavir2\" shown by $*" >>"$log"
    convert "xwd:$work/screen.xwd" "$png"
    colours=$(identify -format %k "$png")
    echo "the screenshot has $colours colours" >>"$log"
    [ "$colours" -gt 100 ] || failed "a window with nothing drawn in it ($png)" "$log"
}

initial="221 граммов при крепкости напитка 40°"
# The package that the oldest release tried built, for the newer ones, and
# that release.
package=
package_from=
package_release=

# Makes a pristine root of RELEASE at $work/NAME, its log in ARTIFACTS;
# mounts the machine's /proc, /sys and /dev and a /tmp of its own in it, and
# puts there the scripts that run in it.
make_root() {
    local name=$1 release=$2 artifacts=$3 started=$SECONDS
    local mirror_lines
    mapfile -t mirror_lines < <(mirrors "$release")
    root=$work/$name
    echo "fresh-check: making a minimal root of $debian"
    mmdebstrap --variant=minbase --quiet "${aptopts[@]}" "$release" "$root" "${mirror_lines[@]}" \
        >"$artifacts/mmdebstrap-$name.log" 2>&1 ||
        cannot "mmdebstrap could not make a root of $debian (no network to the package mirror?):" \
            "$(tail -n 1 "$artifacts/mmdebstrap-$name.log")"
    echo "fresh-check: root made in $((SECONDS - started)) s"
    attach proc /proc -t proc
    attach sysfs /sys -t sysfs
    attach /dev /dev --rbind --make-rslave
    attach tmpfs /tmp -t tmpfs
    cp "$checkout"/scripts/fresh-root/*.sh "$root/tmp/"
}

try() {
    local release=$1 artifacts=$all_artifacts/$1 old=$package
    local started installed made ran tested built checked
    debian="Debian ${numbers[$release]} ($release)"
    rm -rf "$artifacts"
    mkdir -p "$artifacts"
    work=$(mktemp -d "${TMPDIR:-/tmp}/zavir2-fresh.XXXXXX")
    started=$SECONDS

    # A root of its own for the package built on the oldest release.
    if [ -n "$old" ]; then
        make_root package "$release" "$artifacts"
        echo "fresh-check: apt-get install ./${old##*/}, built on $package_from, then both programs"
        cp "$old" "$root/tmp/"
        inside bash /tmp/install-package.sh "/tmp/${old##*/}" "$initial" >"$artifacts/package.log" 2>&1 ||
            failed "the package built on $package_from" "$artifacts/package.log"
        show_window "$artifacts/zavir2-package-from-$package_release.png" "$artifacts/package.log" zavir2
        grep -E '^(zavir2-cli: |window )' "$artifacts/package.log" | sed 's/^/fresh-check: /'
        stop_root_processes
        unmount
        rm -rf --one-file-system "$root"
    fi
    installed=$SECONDS

    make_root root "$release" "$artifacts"
    made=$SECONDS
    git clone -q "$checkout" "$root/root/zavir2"

    # The README's two commands, before anything else in the root.
    echo "fresh-check: scripts/run.sh, its window on this machine's X server"
    show_window "$artifacts/zavir2.png" "$artifacts/run.log" scripts/run.sh
    ran=$SECONDS
    grep '^window "Zavir2" shown' "$artifacts/run.log" | sed 's/^/fresh-check: /'

    echo "fresh-check: scripts/test.sh"
    inside scripts/test.sh >"$artifacts/test.log" 2>&1 || failed "scripts/test.sh" "$artifacts/test.log"
    tested=$SECONDS
    grep -E 'tests passed' "$artifacts/test.log" | tail -n 1 | sed 's/^/fresh-check: /'
    cp "$root"/root/zavir2/build/artifacts/*.png "$artifacts/"
    # Every test's own output, Orca's debug log, and what Orca said on this
    # release.
    cp "$root/root/zavir2/build/Testing/Temporary/LastTest.log" "$artifacts/ctest.log"
    find "$root/root/zavir2/build/artifacts" -maxdepth 1 -name '*.log' -exec cp -t "$artifacts/" {} +
    awk '/^Orca said:/ { on = 1; print; next } on && /^  / { print; next } { on = 0 }' \
        "$artifacts/ctest.log" | sed 's/^/fresh-check: /'

    # The packager's build, from a clone of its own beside the upstream tarball.
    local packaging=$root/root/package version upstream deb
    mkdir "$packaging"
    git clone -q "$checkout" "$packaging/zavir2"
    version=$(cd "$packaging/zavir2" && dpkg-parsechangelog -S Version)
    upstream=${version%-*}
    git -C "$packaging/zavir2" archive --prefix="zavir2-$upstream/" HEAD -- . ':!debian' |
        xz -c >"$packaging/zavir2_$upstream.orig.tar.xz"
    echo "fresh-check: apt-get build-dep ./ && dpkg-buildpackage -us -uc (zavir2 $version)"
    inside bash /tmp/build-package.sh /root/package/zavir2 >"$artifacts/debian.log" 2>&1 ||
        failed "the Debian package's build" "$artifacts/debian.log"
    if [ -n "$(git -C "$packaging/zavir2" status --porcelain --ignored=no)" ]; then
        git -C "$packaging/zavir2" status --porcelain --ignored=no >>"$artifacts/debian.log"
        failed "the package's build left files that Git sees in the checkout" "$artifacts/debian.log"
    fi
    deb=$packaging/zavir2_${version}_$(inside dpkg --print-architecture).deb
    [ -f "$deb" ] || failed "dpkg-buildpackage made no ${deb##*/}" "$artifacts/debian.log"
    cp "$deb" "$artifacts/"
    built=$SECONDS
    grep -E '^100% tests passed' "$artifacts/debian.log" | sed 's/^/fresh-check: unit tests: /' | grep . ||
        failed "the package's build ran no unit tests" "$artifacts/debian.log"
    # The package scripts/test.sh built in another folder: the same bytes.
    cmp "$deb" "$root/root/zavir2/build/packaging/deb/${deb##*/}" >>"$artifacts/debian.log" 2>&1 ||
        failed "the packages of dpkg-buildpackage and of scripts/test.sh differ" "$artifacts/debian.log"
    if [ -z "$package" ]; then
        package=$artifacts/${deb##*/}
        package_from=$debian
        package_release=$release
    fi

    echo "fresh-check: lintian and autopkgtest on the Debian package"
    inside bash /tmp/check-package.sh /root/package >"$artifacts/debian-checks.log" 2>&1 ||
        failed "lintian or autopkgtest" "$artifacts/debian-checks.log"
    checked=$SECONDS
    grep -E '^(lintian: |let through)' "$artifacts/debian-checks.log" | sed 's/^/fresh-check: /'
    # autopkgtest's own summary, one line a test.
    cp "$packaging/autopkgtest/summary" "$artifacts/autopkgtest-summary"
    sed 's/^/fresh-check: autopkgtest: /' "$artifacts/autopkgtest-summary"
    [ "$(grep -cE '^(cli|window) +PASS' "$artifacts/autopkgtest-summary")" = 2 ] ||
        failed "autopkgtest did not pass both its tests" "$artifacts/autopkgtest-summary"
    # What the window's test saw.
    while IFS= read -r -d '' png; do
        cp "$png" "$artifacts/autopkgtest-${png##*/}"
    done < <(find "$packaging/autopkgtest" -name '*.png' -print0)

    # The same root as a newcomer's desktop workstation.
    local desktop=${workstations[$release]}
    echo "fresh-check: scripts/test.sh again, from a terminal of a $desktop workstation"
    inside bash /tmp/workstation.sh "$desktop" >"$artifacts/workstation.log" 2>&1 ||
        failed "scripts/test.sh on a $desktop workstation" "$artifacts/workstation.log"
    grep -E "^the desktop's session|tests passed" "$artifacts/workstation.log" | sed 's/^/fresh-check: /'
    local workstation=$SECONDS
    if [ -n "${cross[$release]:-}" ]; then
        echo "fresh-check: dpkg-buildpackage --host-arch ${cross[$release]% *} -Pnocheck"
        # shellcheck disable=SC2086 # the architecture's two names
        inside bash /tmp/cross-package.sh /root/package/zavir2 ${cross[$release]} \
            >"$artifacts/cross.log" 2>&1 || failed "the cross build" "$artifacts/cross.log"
        grep '^zavir2-cli for ' "$artifacts/cross.log" | sed 's/^/fresh-check: /'
    fi
    cleanup
    echo "fresh-check: $debian passed in $((SECONDS - started)) s" \
        "(${old:+package $((installed - started)) s, }root $((made - installed)) s," \
        "run.sh $((ran - made)) s, test.sh $((tested - ran)) s, Debian package $((built - tested)) s," \
        "lintian and autopkgtest $((checked - built)) s," \
        "$desktop workstation $((workstation - checked)) s${cross[$release]:+, cross build $((SECONDS - workstation)) s});" \
        "artifacts in $artifacts"
}

for release in "${releases[@]}"; do
    try "$release"
done
