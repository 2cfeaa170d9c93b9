#!/usr/bin/env bash
# Runs lintian on the Debian package with every tag shown, pedantic and
# experimental ones included: any tag at all fails. Nothing is overridden.
# A build that is not hardened (a sanitizer build) names the hardening tags
# it draws as TAGS, comma-separated; they are the only ones let through.
# Usage: lintian.sh DEB_DIR [TAGS]
set -euo pipefail
dir=$1 suppressed=${2:-}

shopt -s nullglob
debs=("$dir"/*.deb)
if [ ${#debs[@]} -ne 1 ]; then
    echo "FAIL: expected one .deb in $dir, found ${#debs[@]}" >&2
    exit 1
fi

options=(--pedantic --display-info --display-experimental --show-overrides --tag-display-limit 0
    --fail-on error,warning,info,pedantic,experimental,override)
[ -z "$suppressed" ] || options+=(--suppress-tags "$suppressed")
status=0
tags=$(lintian "${options[@]}" "${debs[0]}") || status=$?
if [ $status -ne 0 ] || [ -n "$tags" ]; then
    echo "FAIL: lintian (exit status $status) reports:" >&2
    echo "$tags" >&2
    exit 1
fi
echo "lintian: no tag${suppressed:+ (let through: $suppressed)}"
