#!/bin/sh
# Renders the window picture from bottle.pov into bottle.jpg (213 x 198)
# and bottle@2x.jpg (426 x 396), both baseline (non-progressive) JPEG, and
# writes each JPEG's decoded pixels to a PNG of the same name, which is what
# the program carries: Qt reads PNG without a plugin.
# Needs the Debian packages povray and imagemagick.  The build does not
# run this; it uses the committed files.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

render() {  # render WIDTH HEIGHT NAME (writes NAME.jpg and NAME.png)
    povray -D +I"$here/bottle.pov" +O"$work/out.png" +FN +W"$1" +H"$2" \
        +A0.3 +AM2 +R2 +Q9 >"$work/povray.log" 2>&1 ||
        { cat "$work/povray.log" >&2; exit 1; }
    convert "$work/out.png" -strip -colorspace sRGB -type TrueColor \
        -interlace none -quality 90 "$here/$3.jpg"
    convert "$here/$3.jpg" -strip -define png:exclude-chunks=date,time \
        "PNG24:$here/$3.png"
}

render 213 198 bottle
render 426 396 bottle@2x
