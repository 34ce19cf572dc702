#!/usr/bin/env bash
# Renders the program's icon (window/array-elements.svg) into the Windows icon beside this
# script at the sizes Windows asks for, from the taskbar's 16 pixels to Explorer's 256 at high
# DPI. The .ico is kept in the repository; run this again after changing the SVG.
# Needs Debian's librsvg2-bin and imagemagick.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
images=()
for size in 16 20 24 32 40 48 64 256; do
    rsvg-convert -w "$size" -h "$size" "$here/../window/array-elements.svg" -o "$work/$size.png"
    images+=("$work/$size.png")
done
convert "${images[@]}" "$here/array-elements.ico"
