#!/usr/bin/env bash
# Installs the program into a scratch prefix as `cmake --install` would for a user, and checks
# that a desktop finds it there: the program, its .desktop entry (valid, with its Russian name)
# and its icon in the hicolor theme.
# Usage: install-check.sh BUILD-DIR APP-ID
set -euo pipefail
build=$1 app_id=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
entry=$prefix/share/applications/$app_id.desktop
for file in "$prefix/bin/array-elements" "$entry" \
    "$prefix/share/icons/hicolor/scalable/apps/$app_id.svg" \
    "$prefix/share/icons/hicolor/64x64/apps/$app_id.png" \
    "$prefix/share/doc/array-elements/copyright" "$prefix/share/help/ru/$app_id/index.html"; do
    [[ -e $file ]] || { echo "not installed: ${file#"$prefix"/}"; exit 1; }
done
[[ -x $prefix/bin/array-elements ]] || { echo "the program is not executable"; exit 1; }
desktop-file-validate "$entry"
grep -qx 'Name\[ru\]=Работа с элементами массива' "$entry" || { echo "no Russian name"; exit 1; }
grep -qx 'Exec=array-elements' "$entry" || { echo "Exec does not start the program"; exit 1; }
echo "installed and valid"
