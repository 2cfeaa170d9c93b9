#!/usr/bin/env bash
# Checks programs built from source (scripts/run.sh, an install to
# /usr/local) against what Debian's hardening gives its packages, a fixed
# list rather than the flags the build chose: position-independent, full
# RELRO with immediate binding, and every C++ unit compiled with
# -fstack-protector-strong, and with -fstack-clash-protection and
# -fcf-protection where CXX_COMPILER offers them for this architecture.
# Usage: check-source-hardening.sh CXX_COMPILER PROGRAM...
set -euo pipefail
# shellcheck source=packaging/tests/unit-flags.sh
. "$(dirname "$0")/unit-flags.sh"
compiler=$1
shift

protections=(-fstack-protector-strong)
for flag in -fstack-clash-protection -fcf-protection; do
    if "$compiler" "$flag" -x c++ -c -o /dev/null - </dev/null 2>/dev/null; then
        protections+=("$flag")
    fi
done

status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}
for program in "$@"; do
    name=${program##*/}
    readelf --file-header "$program" | grep -q 'Type: *DYN' || fail "$name is not position-independent"
    readelf --program-headers "$program" | grep -q GNU_RELRO || fail "$name has no RELRO segment"
    readelf --dynamic "$program" | grep -qE '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' ||
        fail "$name does not bind immediately (-z now)"
    while read -r lacking; do
        case $lacking in
        "no debug information") fail "$name has no debug information to tell its units' flags" ;;
        *) fail "parts of $name were compiled without $lacking" ;;
        esac
    done < <(units_lacking "$program" "${protections[@]}")
done
[ $status -eq 0 ] && echo "built from source: $* hardened with ${protections[*]}, PIE, RELRO, -z now"
exit $status
