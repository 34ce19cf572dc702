#!/usr/bin/env bash
# Makes the handbook's pictures again from the program itself, and puts them here to be
# committed: the window after a press at 100 % and at 200 % as the end-to-end tests photograph
# it on Xvfb (a real click and real zoom keys), and the page on a 360 px phone after a press, in
# headless Chromium. Run it after a change that shows in the window or the page, then look at
# the pictures and commit them; their text alternatives are in the pages that show them.
#   handbook/pictures/update.sh [BUILD] [WEB-BUILD]   (default: build and build-web, as
#                                                     ./check.sh and ./build-web.sh --tests leave them)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(realpath "${1:-$root/build}")
web=$(realpath "${2:-$root/build-web}")

ctest --test-dir "$build" -R '^(endToEndPressInXvfb|endToEndZoomInXvfb)$' --output-on-failure
cp "$build/tests/press-in-xvfb.png" "$here/window-100.png"
cp "$build/tests/zoom/zoom-200.png" "$here/window-200.png"
node "$root/tests/web/handbook-test.js" pictures chromium "$web/site" "$here"
file "$here"/*.png
