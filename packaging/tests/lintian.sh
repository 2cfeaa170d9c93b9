#!/usr/bin/env bash
# Runs lintian on what one package build made (its .changes: the source
# package, the binary package and its debug symbols) with every tag shown,
# pedantic and experimental ones included: any other tag fails. Nothing is
# overridden. Three tags pass, each only where its cause is seen, as the
# package's own files cannot settle them:
# - "initial-upload-closes-no-bugs" while the changelog holds the one entry
#   of the first upload, closing nothing: it closes the request for the
#   package's inclusion (ITP) that its Debian sponsor files and numbers.
# - "debian-watch-file-is-missing": upstream publishes no release tarballs
#   to watch; the upstream tarball is made from the checkout (README).
# - "newer-standards-version" from an older release's lintian, when the
#   package's Standards-Version is indeed later than the newest it knows:
#   the package follows the policy of the newest supported release.
# Usage: lintian.sh DIR  (the folder that holds the .changes and, in zavir2/,
# the sources built)
set -euo pipefail
dir=$1

shopt -s nullglob
changes=("$dir"/*.changes)
if [ ${#changes[@]} -ne 1 ]; then
    echo "FAIL: expected one .changes in $dir, found ${#changes[@]}" >&2
    exit 1
fi

options=(--pedantic --display-info --display-experimental --show-overrides --tag-display-limit 0
    --fail-on "error,warning,info,pedantic,experimental,override")
status=0
tags=$(lintian "${options[@]}" "${changes[0]}") || status=$?
entries=$(dpkg-parsechangelog -l "$dir/zavir2/debian/changelog" --all -S Version | grep -c .)
closes=$(dpkg-parsechangelog -l "$dir/zavir2/debian/changelog" -S Closes)
kept=()
while IFS= read -r tag; do
    if [[ $tag =~ ^W:\ zavir2:\ initial-upload-closes-no-bugs\  ]] && [ "$entries" -eq 1 ] &&
        [ -z "$closes" ]; then
        echo "let through, as the sponsor's ITP bug will close it: $tag"
    elif [ "$tag" = "I: zavir2 source: debian-watch-file-is-missing" ]; then
        echo "let through, as upstream publishes no tarballs: $tag"
    elif [[ $tag =~ ^W:\ zavir2\ source:\ newer-standards-version\ ([0-9.]+)\ \(current\ is\ ([0-9.]+)\)$ ]] &&
        dpkg --compare-versions "${BASH_REMATCH[1]}" gt "${BASH_REMATCH[2]}"; then
        echo "let through, as this lintian knows Debian policy only up to ${BASH_REMATCH[2]}: $tag"
    elif [ -n "$tag" ]; then
        kept+=("$tag")
    fi
done <<<"$tags"
tags=
# lintian exits with 2 when it found tags to fail on; with none left, only
# its own failure (1) counts.
if [ ${#kept[@]} -gt 0 ]; then
    tags=$(printf '%s\n' "${kept[@]}")
elif [ $status -eq 2 ]; then
    status=0
fi
if [ $status -ne 0 ] || [ -n "$tags" ]; then
    echo "FAIL: lintian (exit status $status) reports:" >&2
    echo "$tags" >&2
    exit 1
fi
echo "lintian: no other tag on $(basename "${changes[0]}")"
