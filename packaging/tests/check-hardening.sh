#!/usr/bin/env bash
# Runs hardening-check on the programs in the Debian package: each of its
# lines must say "yes", with three exceptions that the platform, not the build,
# decides, each allowed only when its cause is seen:
# - "Fortify Source functions: no" when the only libc functions the program
#   calls that could be checked are memcpy, memmove and memset: C++ reaches
#   them through the compiler's builtins, which the checked versions never
#   replace, so a program that calls no other one has nothing to check.
# - "Control flow integrity: no" when the C library's start files (crti.o)
#   carry no control-flow protection note: the linker marks a program only
#   when every object in it is marked, and Debian 12 builds its C library
#   without that protection.
# - "Branch Protection: no" (asked by Debian 13's hardening-check) when the
#   program is not for arm64: branch protection is that architecture's
#   pointer authentication and branch target marks, which no other has.
# "Stack clash protection: unknown" is hardening-check's own answer for a
# program with no stack frame large enough to need a probe; it does not fail.
# As those three answers cannot tell a flag that was given from one that was
# not, the built programs' debug information, where there is any, must show
# every C++ unit compiled with each of PROTECTIONS, the code-generation flags
# the build gave (those the target has).
# Usage: check-hardening.sh DEB_DIR CXX_COMPILER "PROTECTIONS" BUILT_PROGRAM...
set -euo pipefail
# shellcheck source=packaging/tests/unit-flags.sh
. "$(dirname "$0")/unit-flags.sh"
dir=$1 compiler=$2
read -r -a protections <<<"$3"
shift 3

shopt -s nullglob
debs=("$dir"/zavir2_*.deb)
if [ ${#debs[@]} -ne 1 ]; then
    echo "FAIL: expected one .deb in $dir, found ${#debs[@]}" >&2
    exit 1
fi
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb --extract "${debs[0]}" "$unpacked"

crti=$("$compiler" -print-file-name=crti.o)
unmarked_libc=false
if ! readelf --notes "$crti" | grep -q 'x86 feature: IBT, SHSTK'; then
    unmarked_libc=true
fi

status=0
for program in "$unpacked"/usr/bin/*; do
    report=$(hardening-check --verbose "$program" || true)
    echo "$report"
    while IFS= read -r line; do
        case $line in
        *": yes"* | " Stack clash protection: unknown, no -fstack-clash-protection instructions found") ;;
        " Fortify Source functions: no, only unprotected functions found!")
            unchecked=$(sed -n 's/^\tunprotected: //p' <<<"$report" | grep -vxE 'memcpy|memmove|memset' || true)
            if [ -n "$unchecked" ]; then
                echo "FAIL: ${program##*/} calls unchecked libc functions: ${unchecked//$'\n'/ }" >&2
                status=1
            fi
            ;;
        " Control flow integrity: no, not found!")
            if ! $unmarked_libc; then
                echo "FAIL: ${program##*/} lacks control-flow protection, though $crti has it" >&2
                status=1
            fi
            ;;
        " Branch Protection: no, not found!")
            machine=$(readelf --file-header "$program" | sed -n 's/^ *Machine: *//p')
            if [ "$machine" = AArch64 ]; then
                echo "FAIL: ${program##*/} is for AArch64 and lacks branch protection" >&2
                status=1
            fi
            ;;
        " "*)
            echo "FAIL: ${program##*/}:$line" >&2
            status=1
            ;;
        esac
    done < <(grep -v $'^\t' <<<"$report" | tail -n +2)
done
for program in "$@"; do
    while read -r lacking; do
        case $lacking in
        "no debug information")
            echo "${program##*/} was built without debug information: its flags are not checked"
            ;;
        *)
            echo "FAIL: parts of ${program##*/} were compiled without $lacking" >&2
            status=1
            ;;
        esac
    done < <(units_lacking "$program" "${protections[@]}")
done
[ $status -eq 0 ] && echo "hardening-check: both programs hardened as far as the platform allows"
exit $status
