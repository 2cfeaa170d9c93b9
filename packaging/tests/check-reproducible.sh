#!/usr/bin/env bash
# Builds the Debian package twice from copies of the sources in two folders
# of different names, made at different times, and checks that both packages
# are the same to the byte. The second folder has been built before, without
# SOURCE_DATE_EPOCH, as the test command leaves it when the README's recipe
# follows: what that build made, and when, must not show in the package. On
# a difference it names the first member that differs: the ar member, then
# the file in it, and how.
# SOURCE_DATE_EPOCH is the time of the last commit, as for a release, unless
# it is set already. The build is the README's, in the default configuration
# (RelWithDebInfo) without the tests.
# Usage: check-reproducible.sh CMAKE CPACK SOURCE_DIR WORK_DIR
set -euo pipefail
cmake=$1 cpack=$2 source=$3 work=$4

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$source" log -1 --format=%ct 2>/dev/null || true)
fi
if ! [[ ${SOURCE_DATE_EPOCH:-} =~ ^[0-9]+$ ]]; then
    echo "FAIL: no SOURCE_DATE_EPOCH and no Git history in $source to take it from" >&2
    exit 1
fi
export SOURCE_DATE_EPOCH

rm -rf "$work"
mkdir -p "$work"

# Copies the sources without Git metadata or build folders. The copies' files
# take the time they are written (tar -m), so the two builds see different
# file times, as two checkouts would.
copy_sources() {
    mkdir -p "$1"
    tar -C "$source" --exclude=./.git --exclude='./build*' --exclude='./_build*' -cf - . |
        tar -C "$1" -xmf -
}

# Usage: build TREE [built-before]
build() {
    local tree=$1
    copy_sources "$tree"
    "$cmake" -S "$tree" -B "$tree/build" -G Ninja -DBUILD_TESTING=OFF >/dev/null
    if [ "${2:-}" = built-before ]; then
        env -u SOURCE_DATE_EPOCH "$cmake" --build "$tree/build" >/dev/null
    fi
    "$cmake" --build "$tree/build" >/dev/null
    "$cpack" --config "$tree/build/CPackConfig.cmake" -G DEB -B "$tree/deb" >/dev/null
}

started=$(date +%s)
build "$work/first/zavir2"
sleep 1
build "$work/second-build/sources/zavir2-copy" built-before
echo "two builds in $(($(date +%s) - started)) s (SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH)"

one=("$work"/first/zavir2/deb/*.deb)
two=("$work"/second-build/sources/zavir2-copy/deb/*.deb)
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
