#!/usr/bin/env bash
# Examines the Debian package that build-deb.sh made: its file name and
# control fields (name, the changelog's version, architecture, dependencies found by dpkg-shlibdeps and those the programs
# load at run time), its file list against what an installation must hold,
# nothing more; the packaged zavir2-cli answering as the built one does.
# Owners, modes, stripping and library search paths are lintian's to judge.
# The icon sizes are the NxN folders of SOURCE_HICOLOR_DIR.
# Usage: check-deb.sh DEB_DIR APP_ID BUILT_ZAVIR2_CLI SOURCE_HICOLOR_DIR
set -euo pipefail
dir=$1 app_id=$2 built_cli=$3 sources=$4

status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}

shopt -s nullglob
debs=("$dir"/zavir2_*.deb)
if [ ${#debs[@]} -ne 1 ]; then
    echo "FAIL: expected one .deb in $dir, found ${#debs[@]}" >&2
    exit 1
fi
deb=${debs[0]}
version=$(dpkg-parsechangelog -l "$dir/zavir2/debian/changelog" -S Version)
architecture=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "zavir2_${version}_$architecture.deb" ] ||
    fail "the package is $(basename "$deb"), not zavir2_${version}_$architecture.deb"

dpkg-deb --info "$deb"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = zavir2 ] || fail "Package is '$(field Package)', not zavir2"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$architecture" ] ||
    fail "Architecture is '$(field Architecture)', not $architecture"
[ "$(field Description | wc -l)" -gt 1 ] || fail "the Description has no extended description"

# The names in Depends, without versions or alternatives' bars.
mapfile -t depends < <(field Depends | tr ',|' '\n' | sed 's/(.*)//; s/[[:space:]]//g' | sed '/^$/d')
# From dpkg-shlibdeps: the C and C++ run-time and the three Qt libraries the
# window links; their absence means shlibdeps did not run. A Qt library goes
# by the name of the package that holds it where the package is built:
# Debian 13 renamed Qt's core library libqt6core6t64 in its move to a 64-bit
# time_t, and that package provides the old name, so a package built on
# Debian 12 installs there too. Then the ones loaded at run time, which
# shlibdeps cannot see.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
qt=()
for library in Core Gui Widgets; do
    if owner=$(dpkg-query --search "/usr/lib/$multiarch/libQt6$library.so.6"); then
        qt+=("${owner%%:*}")
    else
        fail "no installed package holds libQt6$library.so.6"
    fi
done
for package in libc6 libstdc++6 "${qt[@]}"; do
    printf '%s\n' "${depends[@]}" | grep -qx -- "$package" || fail "Depends lacks $package: ${depends[*]}"
done
# Liberation 2: Debian 13's fonts-liberation, Debian 12's fonts-liberation2.
liberation='fonts-liberation (>= 1:2) | fonts-liberation2'
[[ ", $(field Depends), " == *", $liberation, "* ]] || fail "Depends lacks '$liberation': $(field Depends)"
# Qt's own texts in Russian, and Wayland without XWayland: the window runs
# without either.
for package in qt6-translations-l10n qt6-wayland; do
    [[ ", $(field Recommends), " == *", $package, "* ]] || fail "Recommends lacks $package: $(field Recommends)"
done
# The window draws no SVG: the icon engine would only be installed for nothing.
if printf '%s\n' "${depends[@]}" | grep -qx -- libqt6svg6; then
    fail "Depends names libqt6svg6, which the window does not use: ${depends[*]}"
fi

# The files an installation must hold, and nothing else.
expected=(
    ./usr/bin/zavir2
    ./usr/bin/zavir2-cli
    "./usr/share/applications/$app_id.desktop"
    "./usr/share/metainfo/$app_id.metainfo.xml"
    "./usr/share/icons/hicolor/scalable/apps/$app_id.svg"
    ./usr/share/man/man1/zavir2.1.gz
    ./usr/share/man/man1/zavir2-cli.1.gz
    ./usr/share/doc/zavir2/copyright
    ./usr/share/doc/zavir2/changelog.Debian.gz
)
mapfile -t sizes < <(find "$sources" -mindepth 1 -maxdepth 1 -type d -name '*x*' -printf '%f\n')
[ ${#sizes[@]} -gt 0 ] || fail "no NxN folders in $sources"
for size in "${sizes[@]}"; do
    expected+=("./usr/share/icons/hicolor/$size/apps/$app_id.png")
done

contents=$(dpkg-deb --contents "$deb")
actual=$(awk '$1 !~ /^d/ { print $6 }' <<<"$contents" | LC_ALL=C sort)
if ! difference=$(diff <(printf '%s\n' "${expected[@]}" | LC_ALL=C sort) <(echo "$actual")); then
    fail "the package's files differ from the expected ones ('<' missing, '>' unexpected):"
    echo "$difference" >&2
fi

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb --extract "$deb" "$unpacked"

# The stripped, packaged program must behave as the one the build made:
# same output, notices and exit status, for a result, notices, a conversion
# failure and a usage error.
run() {
    local cli=$1
    shift
    local out err code=0
    out=$("$cli" "$@" 2>"$unpacked/stderr") || code=$?
    err=$(<"$unpacked/stderr")
    printf 'status %s\nstdout %s\nstderr %s\n' "$code" "$out" "$err"
}
for arguments in "" "--version" "--age 12 --strength \$ff" "--weight much" "--sex 9"; do
    read -r -a words <<<"$arguments"
    packaged=$(run "$unpacked/usr/bin/zavir2-cli" "${words[@]}")
    built=$(run "$built_cli" "${words[@]}")
    [ "$packaged" = "$built" ] ||
        fail "the packaged zavir2-cli $arguments answers \"$packaged\", the built one \"$built\""
done

[ $status -eq 0 ] && echo "$(basename "$deb"): fields, ${#expected[@]} files, zavir2-cli: as expected"
exit $status
