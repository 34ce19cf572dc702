#!/usr/bin/env bash
# The Windows Installer package as a school's administrator uses it, under Wine: an older
# version installed silently, then this one over it in one step (one entry left among the
# installed programs, this version's, with its publisher, size and icon), the program started
# from the target of the Start menu shortcut that the package made and pressed (its six lines read
# back from a screenshot), the older version refused over it, and this one removed silently with
# nothing of it left in Program Files, the Start menu, the icons' folder or the uninstall key.
# Usage: msi-in-wine.sh MSI PRODUCT-CODE VERSION OLDER-MSI OLDER-PRODUCT-CODE OLDER-VERSION
#                       SHORTCUT-PROBE ICON WINE-PREFIX OUTPUT-FOLDER HANDBOOK-DIR
msi=$1 product="{$2}" version=$3 older=$4 older_product="{$5}" older_version=$6 probe=$7 icon=$8
prefix=$9 output=${10} handbook=${11}
here=$(dirname "$0")
source "$here/../e2e/harness.sh"
source "$here/wine-harness.sh"
use_wine_prefix "$prefix"
# The Cyrillic names in UTF-8; and no Wine menu builder, which would copy the shortcut into this
# machine's own desktop menus.
export LC_ALL=C.UTF-8 WINEDLLOVERRIDES=winemenubuilder.exe=d
# msiexec /qn shows nothing; the press below brings its own X server.
unset DISPLAY
rm -rf "$output" && mkdir -p "$output"
# The prefix is this test's alone and is made for it once (make-wine-prefix.sh); until the test
# has passed, it is marked as not made, so that a run that stops part way leaves it to be made
# again rather than holding an installed package.
rm -f "$WINEPREFIX/made-for-tests"

name='Работа с элементами массива'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
program_folder=$WINEPREFIX/drive_c/Program\ Files/Array\ Elements

# msiexec ACTION PACKAGE LOG: silently, as a deployment tool runs it, with a verbose log.
msiexec() {
    wine msiexec "$1" "$(winepath -w "$2")" /qn /l*v "$(winepath -w "$3")"
}

# A registry key as reg export writes it (UTF-16), in UTF-8 without carriage returns.
export_key() {
    wine reg export "$1" "$work/key.reg" /y >/dev/null || fail "reg export $1 failed"
    iconv -f UTF-16 -t UTF-8 "$work/key.reg" | tr -d '\r' >"$2"
}

# The uninstall key's entries for this program, "{PRODUCT-CODE} VERSION" a line.
entries() {
    awk -v name="\"DisplayName\"=\"$name\"" '
        /^\[/ { key = $0; sub(/^.*\\/, "", key); sub(/\]$/, "", key) }
        $0 == name { named[key] = 1 }
        /^"DisplayVersion"=/ {
            value = $0; sub(/^[^=]*="/, "", value); sub(/"$/, "", value); version[key] = value
        }
        END { for (key in named) print key, version[key] }' "$1" | sort
}

# A value of one entry, as reg export writes it after the = sign.
entry_value() {
    awk -v section="[${uninstall_key/HKLM/HKEY_LOCAL_MACHINE}\\$2]" -v value="\"$3\"" '
        /^\[/ { inside = ($0 == section) }
        inside && index($0, value "=") == 1 { print substr($0, length(value) + 2) }' "$1"
}

expect_entries() {
    local when=$1 expected=$2 actual
    export_key "$uninstall_key" "$work/uninstall.reg"
    actual=$(entries "$work/uninstall.reg")
    [[ $actual == "$expected" ]] ||
        fail "$when the installed programs' list held «${actual:-nothing}»," \
            "not «${expected:-nothing}»"
}

# The uninstall key before anything is installed, to compare with after removal.
export_key "$uninstall_key" "$work/uninstall-before.reg"
[[ -z $(entries "$work/uninstall-before.reg") ]] || fail "the prefix already holds the program"

msiexec /i "$older" "$output/install-$older_version.log" ||
    fail "installing $older_version failed with status $? (log: $output/install-$older_version.log)"
expect_entries "after installing $older_version," "$older_product $older_version"

msiexec /i "$msi" "$output/install.log" ||
    fail "installing $version over $older_version failed with status $? (log: $output/install.log)"
expect_entries "after upgrading to $version," "$product $version"
cp "$work/uninstall.reg" "$output/uninstall-key-installed.reg"
entry=$work/uninstall.reg
[[ $(entry_value "$entry" "$product" Publisher) == '"Разработчики array-elements"' ]] ||
    fail "the entry's publisher is $(entry_value "$entry" "$product" Publisher)"
[[ $(entry_value "$entry" "$product" InstallLocation) == '"C:\\Program Files\\Array Elements\\"' ]] ||
    fail "the entry's install location is $(entry_value "$entry" "$product" InstallLocation)"
# The program and its handbook, as installed.
bytes=$(find "$program_folder" -type f -printf '%s\n' | awk '{ sum += $1 } END { print sum }')
size=$(((bytes + 1023) / 1024))
[[ $(entry_value "$entry" "$product" Size) == "\"$size\"" ]] ||
    fail "the entry's size is $(entry_value "$entry" "$product" Size), not \"$size\" (KB)"
[[ -f $program_folder/array-elements.exe ]] || fail "no array-elements.exe in Program Files"
# Its handbook beside it, which F1 opens, as the build made it.
diff -r "$handbook" "$program_folder/handbook" >"$work/handbook.diff" ||
    fail "the installed handbook is not the build's:$(echo; cat "$work/handbook.diff")"

# The product's icon, as Windows Installer keeps it for the list: the program's own.
products_key='HKLM\Software\Classes\Installer\Products'
export_key "$products_key" "$work/products.reg"
product_icon=$(sed -n 's/^"ProductIcon"="\(.*\)"$/\1/p' "$work/products.reg" | sed 's/\\\\/\\/g' |
    grep -F "\\$product\\")
[[ -n $product_icon ]] || fail "the product has no icon"
cmp -s "$icon" "$(winepath -u "$product_icon")" ||
    fail "the product's icon $product_icon is not $icon"

# The shortcut, where the package's ProgramMenuFolder came to be (the log says), by the name in
# its Shortcut table. Wine 8 resolves ProgramMenuFolder to the user's Start menu even for a
# per-machine package; Windows to the one of all users.
menu=$(sed -n 's/^Property(S): ProgramMenuFolder = \(.*\)$/\1/p' "$output/install.log" | tail -n 1)
[[ -n $menu ]] || fail "the install log names no ProgramMenuFolder"
shortcut_name=$(msiinfo export "$msi" Shortcut | tr -d '\r' |
    awk -F'\t' '$1 == "StartMenuShortcut" && $2 == "ProgramMenuFolder" {
                     sub(/^[^|]*\|/, "", $3); print $3 }')
[[ $shortcut_name == "$name" ]] || fail "the package's shortcut is named «$shortcut_name»"
shortcut=$(winepath -u "$menu")/$shortcut_name.lnk
[[ -f $shortcut ]] || fail "no shortcut «$shortcut_name» in $menu"
ls -la "$(dirname "$shortcut")" >"$output/start-menu-installed.txt"
wine "$probe" "$(winepath -w "$shortcut")" | iconv -f UTF-16LE -t UTF-8 | tr -d '\r' \
    >"$output/shortcut.txt" || fail "the shortcut could not be read"
target=$(sed -n 's/^target=//p' "$output/shortcut.txt")
directory=$(sed -n 's/^working-directory=//p' "$output/shortcut.txt")
shortcut_icon=$(sed -n 's/^icon=//p' "$output/shortcut.txt")
[[ $target == 'C:\Program Files\Array Elements\array-elements.exe' ]] ||
    fail "the shortcut starts «$target»"
[[ $directory == 'C:\Program Files\Array Elements\' ]] || fail "the shortcut starts in «$directory»"
cmp -s "$icon" "$(winepath -u "${shortcut_icon%,0}")" ||
    fail "the shortcut's icon «$shortcut_icon» is not the program's"
wineserver -k 2>/dev/null
wineserver -w

# The installed program, started as the shortcut starts it, pressed and read back.
(cd "$(winepath -u "$directory")" &&
    "$here/../e2e/press-in-wine.sh" "$target" "$WINEPREFIX" "$output/press.png") ||
    fail "the program started from the shortcut did not work as it should"

# An older version over this one stops before it changes anything.
if msiexec /i "$older" "$output/downgrade.log"; then
    fail "installing $older_version over $version went ahead"
fi
grep -qxF "Property(S): WIX_DOWNGRADE_DETECTED = $product" "$output/downgrade.log" ||
    fail "installing $older_version did not find $version installed (log: $output/downgrade.log)"
expect_entries "after refusing $older_version," "$product $version"
[[ -f $program_folder/array-elements.exe ]] || fail "refusing $older_version took the program away"

msiexec /x "$msi" "$output/remove.log" ||
    fail "removing $version failed with status $? (log: $output/remove.log)"
expect_entries "after removing $version," ""
cp "$work/uninstall.reg" "$output/uninstall-key-removed.reg"
cmp -s "$work/uninstall-before.reg" "$work/uninstall.reg" ||
    fail "removing changed the uninstall key:" \
        "$(diff "$work/uninstall-before.reg" "$work/uninstall.reg")"
ls -la "$(dirname "$shortcut")" >"$output/start-menu-removed.txt"
left=()
for path in "$program_folder" "$shortcut" "$WINEPREFIX/drive_c/windows/Installer/$product" \
            "$WINEPREFIX/drive_c/windows/Installer/$older_product"; do
    [[ -e $path ]] && left+=("$path")
done
((${#left[@]} == 0)) || fail "removing left behind: ${left[*]}"
! wine reg query "$products_key" /s 2>/dev/null | grep -qF "$product" ||
    fail "removing left the product registered"

touch "$WINEPREFIX/made-for-tests"
echo "installed $older_version, upgraded to $version (one entry, $size KB), started from the" \
    "shortcut and pressed, refused $older_version, removed with nothing left; logs in $output"
