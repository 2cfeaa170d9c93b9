#!/usr/bin/env bash
# Holds check-appstream.sh to its word on the release at hand: the shipped
# metadata passes, and faults that every validator sees still fail, the one
# issue it lets through on older validators included when it comes from a
# misspelt tag rather than <developer>.
# Usage: check-appstream-test.sh CHECK_APPSTREAM METAINFO
set -euo pipefail
check=$1 metainfo=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
copy=$work/$(basename "$metainfo")

# name | sed script applied to the metadata | pass or fail
cases=(
    "as shipped||pass"
    "misspelt developer element|s/<developer /<developper /; s|</developer>|</developper>||fail"
    "unknown element beside developer|s|<name>Zavir2</name>|&<vendor>x</vendor>||fail"
    "summary missing|/<summary>/d|fail"
    "empty file|/./d|fail"
)
status=0
for row in "${cases[@]}"; do
    name=${row%%|*}
    rest=${row#*|}
    script=${rest%|*}
    expected=${rest##*|}
    sed "$script" "$metainfo" >"$copy"
    if "$check" validate "$copy" >"$work/log" 2>&1; then actual=pass; else actual=fail; fi
    if [ "$actual" = "$expected" ]; then
        echo "ok: $name: $actual"
    else
        echo "FAIL: $name: the check gives $actual, not $expected:" >&2
        cat "$work/log" >&2
        status=1
    fi
done
exit $status
