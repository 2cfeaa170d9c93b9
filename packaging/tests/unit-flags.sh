# shellcheck shell=bash
# Sourced by the hardening checks. units_lacking PROGRAM FLAG...: prints "no
# debug information" if PROGRAM has none to tell its units' flags, else each
# FLAG, a line each, that a C++ unit of it was compiled without, as a word of
# its flags (GCC records -fcf-protection as -fcf-protection=full). The debug
# information is read once for all the flags.
units_lacking() {
    local producers flag
    producers=$(readelf --debug-dump=info --dwarf-depth=1 "$1" 2>/dev/null |
        grep -o 'DW_AT_producer.*GNU C++.*' || true)
    shift
    if [ -z "$producers" ]; then
        echo "no debug information"
        return
    fi
    for flag; do
        if grep -v -- " $flag\(=full\)\?\( \|$\)" <<<"$producers" | grep -q .; then
            echo "$flag"
        fi
    done
}
