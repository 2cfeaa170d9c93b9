# shellcheck shell=bash
# Sourced by the hardening checks. units_lack PROGRAM FLAG: prints "no debug
# information" if PROGRAM has none to tell its units' flags, else whether a
# C++ unit of it was compiled without FLAG as a word of its flags (GCC
# records -fcf-protection as -fcf-protection=full): "lacks" or nothing.
units_lack() {
    local producers
    producers=$(readelf --debug-dump=info --dwarf-depth=1 "$1" 2>/dev/null |
        grep -o 'DW_AT_producer.*GNU C++.*' || true)
    if [ -z "$producers" ]; then
        echo "no debug information"
    elif grep -v -- " $2\(=full\)\?\( \|$\)" <<<"$producers" | grep -q .; then
        echo lacks
    fi
}
