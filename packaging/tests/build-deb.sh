#!/usr/bin/env bash
# Builds the Debian source and binary packages as a packager does, with
# dpkg-buildpackage, from a copy of the sources (uncommitted changes
# included) in OUT_DIR/zavir2, after emptying OUT_DIR: the packages land in
# OUT_DIR, so the checks after it see this build's and nothing older. The
# upstream tarball is the copy without debian/. The unit tests are left out
# (DEB_BUILD_OPTIONS=nocheck, as a packager's quick build does): the test
# command has run them already.
# Usage: build-deb.sh SOURCE_DIR OUT_DIR
set -euo pipefail
source=$1 out=$2

rm -rf "$out"
mkdir -p "$out/zavir2"
# The copy's files take the time they are written (tar -m), as a new
# checkout's would.
tar -C "$source" --exclude=./.git --exclude='./build*' --exclude='./_build*' \
    --exclude='./obj-*' -cf - . | tar -C "$out/zavir2" -xmf -
cd "$out/zavir2"
# A tree where a package was built before has debhelper's leftovers.
git -C "$source" ls-files --others --ignored --exclude-standard --directory -- debian 2>/dev/null |
    sed 's|^|./|' | xargs -r rm -rf --

version=$(dpkg-parsechangelog -S Version)
upstream=${version%-*}
export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -S Timestamp)
tar --exclude=./debian --sort=name --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 \
    --numeric-owner --transform "s|^\.|zavir2-$upstream|" -cJf "../zavir2_$upstream.orig.tar.xz" .

if ! DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -us -uc \
    >"$out/build.log" 2>&1; then
    tail -n 60 "$out/build.log" >&2
    echo "FAIL: dpkg-buildpackage failed; its log: $out/build.log" >&2
    exit 1
fi
shopt -s nullglob
debs=("$out"/zavir2_*.deb)
if [ ${#debs[@]} -ne 1 ]; then
    echo "FAIL: expected one zavir2 .deb in $out, found ${#debs[@]}" >&2
    exit 1
fi
# nocheck builds no test either: a clean root has no GoogleTest for them.
tests=$(find obj-* -name '*_test' -type f -executable)
if [ -n "$tests" ]; then
    echo "FAIL: a nocheck build built tests: $tests" >&2
    exit 1
fi
echo "built $(cd "$out" && echo zavir2_*.dsc zavir2_*.deb)"
