#!/usr/bin/env bash
# The Debian package carries the handbook as the build made it: every page, picture and style
# under /usr/share/help/ru/<app id>/, the same bytes, readable by everyone; and the packaged
# program's F1 page is among them.
# Usage: handbook-package-check.sh BUILD-DIR APP-ID HANDBOOK-DIR
set -euo pipefail
build=$1 app_id=$2 handbook=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { echo "cpack failed:"; cat "$work/cpack.log"; exit 1; }
deb=$(echo "$work"/out/*.deb)
dpkg-deb --extract "$deb" "$work/root"
packaged=$work/root/usr/share/help/ru/$app_id
[[ -s $packaged/index.html && -s $packaged/press.html ]] ||
    { echo "the package has no handbook in ${packaged#"$work/root"}"; exit 1; }
diff -r "$handbook" "$packaged" || { echo "the packaged handbook is not the build's"; exit 1; }
dpkg-deb --contents "$deb" | awk '$6 ~ /\/usr\/share\/help\// && $1 ~ /^-/ && $1 != "-rw-r--r--"' |
    grep . && { echo "handbook files that are not -rw-r--r--"; exit 1; }
echo "the package carries the handbook's $(find "$packaged" -type f | wc -l) files"
