#!/usr/bin/env bash
# Checks that each icon the desktop entry (Icon=) and the AppStream metadata
# (<icon type="stock">) name can be found in the installed hicolor theme: as a
# scalable SVG and as a PNG at every size the project's icon comes in (the
# NxN folders of SOURCE_HICOLOR_DIR). That each PNG is as large as its folder
# says is lintian's to judge, in the package.
# Usage: check-icons.sh HICOLOR_DIR DESKTOP_ENTRY METAINFO SOURCE_HICOLOR_DIR
set -euo pipefail
hicolor=$1 entry=$2 metainfo=$3 sources=$4

status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}

mapfile -t sizes < <(find "$sources" -mindepth 1 -maxdepth 1 -type d -name '*x*' -printf '%f\n' | sort -n)
if [ ${#sizes[@]} -eq 0 ]; then
    fail "no NxN folders in $sources"
fi

names=()
mapfile -t entry_icons < <(sed -n 's/^Icon=//p' "$entry")
if [ ${#entry_icons[@]} -ne 1 ]; then
    fail "$entry has ${#entry_icons[@]} Icon= lines, not one"
fi
names+=("${entry_icons[@]}")
mapfile -t -O ${#names[@]} names < <(sed -n 's|.*<icon type="stock">\(.*\)</icon>.*|\1|p' "$metainfo")
mapfile -t names < <(printf '%s\n' "${names[@]}" | sort -u)

for name in "${names[@]}"; do
    # A theme icon is looked up by name: a path or a file name would bypass the theme.
    if [[ $name == */* || $name =~ \.(png|svg|xpm)$ ]]; then
        fail "icon '$name' is a path or file name, not a theme icon name"
        continue
    fi
    svg=$hicolor/scalable/apps/$name.svg
    if [ ! -f "$svg" ]; then
        fail "icon '$name': $svg is not installed"
    elif ! grep -q '<svg' "$svg"; then
        fail "icon '$name': $svg is not an SVG image"
    fi
    for size in "${sizes[@]}"; do
        png=$hicolor/$size/apps/$name.png
        if [ ! -f "$png" ]; then
            fail "icon '$name': $png is not installed"
        fi
    done
done

[ $status -eq 0 ] && echo "icons ${names[*]}: scalable and ${sizes[*]} installed"
exit $status
