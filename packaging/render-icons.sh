#!/usr/bin/env bash
# Renders the program's icon from its one drawing, window/array-elements.svg, into the PNGs that
# are committed beside it: the hicolor sizes a desktop picks from, and the window's own icon that
# is built into the program as a Qt resource. Run it after changing the drawing, then commit the
# PNGs; building never needs it (rsvg-convert comes with Debian's librsvg2-bin).
# Usage: packaging/render-icons.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
drawing=$root/window/array-elements.svg
for size in 48 64 128 256; do
    mkdir -p "$root/packaging/icons/${size}x${size}"
    rsvg-convert --width "$size" --height "$size" --output \
        "$root/packaging/icons/${size}x${size}/array-elements.png" "$drawing"
done
cp "$root/packaging/icons/64x64/array-elements.png" "$root/window/array-elements.png"
