#!/usr/bin/env bash
# Builds the Debian package a second time, from another copy of the sources
# in a folder of another name, made later, and checks that it is the same to
# the byte as the one in DEB_DIR (packaging.deb's). dpkg-buildpackage takes
# SOURCE_DATE_EPOCH from the changelog; nothing else of the build, its folder
# or its time may show in the package. On a difference it names the first
# member that differs: the ar member, then the file in it, and how.
# Usage: check-reproducible.sh SOURCE_DIR DEB_DIR WORK_DIR
set -euo pipefail
source=$1 first=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)

rm -rf "$work"
mkdir -p "$work"
started=$(date +%s)
"$here/build-deb.sh" "$source" "$work/second-build/packages" >/dev/null
echo "the second build in $(($(date +%s) - started)) s"

one=("$first"/zavir2_*.deb)
two=("$work"/second-build/packages/zavir2_*.deb)
if [ ${#one[@]} -ne 1 ] || [ ${#two[@]} -ne 1 ]; then
    echo "FAIL: expected one .deb from each build, found ${#one[@]} and ${#two[@]}" >&2
    exit 1
fi
if cmp -s "${one[0]}" "${two[0]}"; then
    echo "$(basename "${one[0]}"): both builds are identical ($(sha256sum <"${one[0]}" | cut -c1-16)...)"
    exit 0
fi

# Where they differ: the ar members, with their times and sizes, in order.
echo "FAIL: the two builds of $(basename "${one[0]}") differ" >&2
if ! difference=$(diff <(ar tvO "${one[0]}") <(ar tvO "${two[0]}")); then
    echo "the ar members differ:" >&2
    echo "$difference" >&2
fi
unpack() {
    mkdir -p "$2"
    (cd "$2" && ar x "$1")
}
unpack "${one[0]}" "$work/unpacked/first"
unpack "${two[0]}" "$work/unpacked/second"
for member in $(ar t "${one[0]}"); do
    if cmp -s "$work/unpacked/first/$member" "$work/unpacked/second/$member"; then
        continue
    fi
    echo "first differing member: $member" >&2
    [[ $member == *.tar.* ]] || exit 1
    # Within the archive: the listing (names, order, modes, owners, times)
    # first, then the contents file by file.
    if ! difference=$(diff <(tar -tvf "$work/unpacked/first/$member" --full-time) \
        <(tar -tvf "$work/unpacked/second/$member" --full-time)); then
        echo "its listings differ ('<' first build, '>' second):" >&2
        echo "$difference" >&2
        exit 1
    fi
    for side in first second; do
        mkdir -p "$work/unpacked/$side/${member%%.*}"
        tar -C "$work/unpacked/$side/${member%%.*}" -xf "$work/unpacked/$side/$member"
    done
    while IFS= read -r -d '' file; do
        relative=${file#"$work/unpacked/first/${member%%.*}/"}
        other=$work/unpacked/second/${member%%.*}/$relative
        if ! cmp "$file" "$other" >&2; then
            echo "first differing file: $member: $relative" >&2
            # A text file (md5sums names the data file that differs) is shown.
            if grep -Iq . "$file"; then
                diff "$file" "$other" >&2 || true
            fi
            exit 1
        fi
    done < <(find "$work/unpacked/first/${member%%.*}" -type f -print0 | sort -z)
    echo "the files in $member are the same: the archive itself differs (compression?)" >&2
    exit 1
done
exit 1
