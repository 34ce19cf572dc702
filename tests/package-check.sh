#!/usr/bin/env bash
# Builds the Debian package from a build folder, as `cpack` does for a user, into a scratch folder
# and checks what lands on a machine that installs it: its control fields and Depends (the Qt 6
# libraries from dpkg-shlibdeps, the face and Qt's Wayland platform by name), no maintainer
# scripts that could leave files behind, exactly the files a desktop needs and nothing more, and
# those files valid: the desktop entry, the AppStream metainfo, the icons' sizes, the manual
# pages, the copyright file and changelog Debian asks for, and the packaged program's own version
# and hardening.
# Neither the packaged program nor the build tree's has a library search path of its own.
# Usage: package-check.sh BUILD-DIR VERSION APP-ID
source "$(dirname "$0")/check-common.sh"
build=$1 version=$2 app_id=$3

if ! cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
    echo "cpack failed:"
    cat "$work/cpack.log"
    exit 1
fi
deb=$work/out/array-elements_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || { echo "no $(basename "$deb"); cpack made: $(ls "$work/out")"; exit 1; }

field() { dpkg-deb --field "$deb" "$1"; }
[[ $(field Package) == array-elements ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version: $(field Version)"
[[ $(field Section) == education ]] || fail "Section: $(field Section)"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^\>@]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
[[ $(field Description | head -n 1) == *array* ]] || fail "Description: $(field Description)"
[[ $(field Description | wc -l) -gt 1 && $(field Description | sed -n 2p) != " $(field Description | head -n 1)" ]] ||
    fail "the Description has no long text of its own: $(field Description)"

# Depends, one package name a line, versions dropped.
field Depends | tr ',' '\n' | sed -E 's/^ *//; s/ .*//' | sort >"$work/depends"
# Liberation 2 is fonts-liberation2 in Debian 12, fonts-liberation in Debian 13.
grep -qx -e fonts-liberation2 -e fonts-liberation "$work/depends" ||
    fail "Depends lacks the Liberation fonts: $(field Depends)"
for package in qt6-wayland libqt6core6 libqt6gui6 libc6 libstdc++6; do
    # Debian 13 renamed some libraries for its 64-bit time_t, libqt6core6 among them.
    grep -qx -e "$package" -e "${package}t64" "$work/depends" || fail "Depends lacks $package: $(field Depends)"
done
# The libraries carry the version shlibdeps found in the symbols the binary uses.
[[ $(field Depends) =~ libqt6gui6(t64)?\ \(\>=\ 6\. ]] || fail "Qt Gui without a version: $(field Depends)"
# The window is built on Qt Widgets, which dpkg-shlibdeps must have found.
grep -q '^libqt6widgets6' "$work/depends" || fail "no Depends on Qt Widgets: $(field Depends)"

# Only the control file and the checksums: no postinst or trigger of ours makes files that dpkg
# does not know, so removing the package takes away everything it brought.
dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '^$' | sort >"$work/control-members"
[[ $(tr '\n' ' ' <"$work/control-members") == "control md5sums " ]] ||
    fail "control members: $(tr '\n' ' ' <"$work/control-members")"

dpkg-deb --contents "$deb" >"$work/contents"
# The handbook's pages are held to the build's own by handbook-package-check.sh.
awk '$1 !~ /^d/ { sub(/^\.\//, "/", $6); print $6 }' "$work/contents" |
    grep -v "^/usr/share/help/ru/$app_id/" | sort >"$work/files"
icons=/usr/share/icons/hicolor
doc=/usr/share/doc/array-elements
sort >"$work/expected" <<EOF
/usr/bin/array-elements
/usr/share/applications/$app_id.desktop
/usr/share/metainfo/$app_id.metainfo.xml
$icons/48x48/apps/$app_id.png
$icons/64x64/apps/$app_id.png
$icons/128x128/apps/$app_id.png
$icons/256x256/apps/$app_id.png
$icons/scalable/apps/$app_id.svg
/usr/share/man/man1/array-elements.1.gz
/usr/share/man/ru/man1/array-elements.1.gz
$doc/copyright
$doc/changelog.gz
EOF
diff -u "$work/expected" "$work/files" >"$work/files.diff" ||
    fail "the package's files, expected and packaged:$(echo; cat "$work/files.diff")"
awk '$2 != "root/root" { print }' "$work/contents" | grep . &&
    fail "entries not owned by root"
awk '$1 ~ /^-/ && $1 != "-rw-r--r--" && $6 != "./usr/bin/array-elements" { print }' \
    "$work/contents" | grep . && fail "data files that are not -rw-r--r--"
grep -q '^-rwxr-xr-x .* \./usr/bin/array-elements$' "$work/contents" ||
    fail "the program is not -rwxr-xr-x"

root=$work/root
dpkg-deb --extract "$deb" "$root"

# Qt and the rest come from the system's library path and nowhere else: a search path of the
# program's own would be looked in first, and an empty entry in it means the working directory.
for program in "$root/usr/bin/array-elements" "$build/window/array-elements"; do
    search_path=$(readelf --dynamic "$program" | grep -E '\((RPATH|RUNPATH)\)' || true)
    [[ -z $search_path ]] || fail "$program has a library search path of its own: $search_path"
done

# Built as Debian builds its own packages: fortified functions, the strong stack protector, full
# RELRO with immediate binding, PIE, and on amd64 control-flow protection. The linker marks a
# program as protected only when every object in it is, the C library's start files among them;
# where those lack the mark (Debian 12's), the protection's first instruction is looked for in
# the build's program, whose symbols are still there: main begins with endbr64.
# Debian 13's hardening-check asks for AArch64's branch protection on every architecture.
packaged=$root/usr/bin/array-elements
hardening_options=()
if [[ $(dpkg --print-architecture) != arm64 && $(hardening-check --help 2>&1) == *--nobranchprotection* ]]; then
    hardening_options+=(--nobranchprotection)
fi
if [[ $(dpkg --print-architecture) != amd64 ]]; then
    hardening_options+=(--nocfprotection)
elif ! readelf --notes "$(c++ -print-file-name=Scrt1.o)" | grep -q 'x86 feature: IBT'; then
    hardening_options+=(--nocfprotection)
    objdump --disassemble=main "$build/window/array-elements" | grep -A1 '<main>:' >"$work/main.s"
    grep -q endbr64 "$work/main.s" ||
        fail "the program has no control-flow protection, main begins:$(echo; cat "$work/main.s")"
fi
hardening-check "${hardening_options[@]}" "$packaged" >"$work/hardening.log" ||
    fail "hardening-check:$(echo; cat "$work/hardening.log")"

entry=$root/usr/share/applications/$app_id.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate found faults"
icon=$(sed -n 's/^Icon=//p' "$entry")
[[ $icon == "$app_id" ]] || fail "the entry's Icon=$icon is not named $app_id"
[[ -e $root$icons/scalable/apps/$icon.svg ]] || fail "the entry's Icon=$icon is not in the package"
# On X11 the desktop joins the window to this entry by its WM_CLASS, which Qt makes of the
# command's name and the application's (see the X end-to-end tests, which find it by that class).
[[ $(sed -n 's/^StartupWMClass=//p' "$entry") == array-elements ]] ||
    fail "the entry's StartupWMClass is not array-elements: $(grep StartupWMClass "$entry")"

# --strict fails on every issue, warnings and infos alike, and nothing is overridden.
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
appstreamcli validate --no-net --strict "$metainfo" >"$work/appstream.log" 2>&1 ||
    fail "appstreamcli validate: $(cat "$work/appstream.log")"
grep -qF "<id>$app_id</id>" "$metainfo" || fail "the metainfo's id is not $app_id"
grep -qF "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $app_id.desktop"
grep -qF "<project_license>MIT</project_license>" "$metainfo" || fail "the metainfo's licence is not MIT"
# What a software centre shows, in English and in Russian.
for element in name summary p; do
    grep -q "<$element>" "$metainfo" || fail "the metainfo has no English <$element>"
    grep -q "<$element xml:lang=\"ru\">" "$metainfo" || fail "the metainfo has no Russian <$element>"
done
newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | cut -d'"' -f2)
[[ $newest == "$version" ]] || fail "the metainfo's newest release is $newest, not $version"

# A PNG's width and height are the two big-endian words after its signature and chunk header.
for size in 48 64 128 256; do
    png=$root$icons/${size}x${size}/apps/$app_id.png
    read -r -a bytes < <(od -An -tu1 -j16 -N8 "$png")
    width=$(((bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3]))
    height=$(((bytes[4] << 24) | (bytes[5] << 16) | (bytes[6] << 8) | bytes[7]))
    [[ $width == "$size" && $height == "$size" ]] ||
        fail "the ${size}x$size icon is $width x $height"
done

for page in usr/share/man/man1/array-elements.1.gz usr/share/man/ru/man1/array-elements.1.gz; do
    warnings=$(zcat "$root/$page" | groff -ww -z -Kutf8 -Tutf8 -man 2>&1) ||
        fail "$page: groff failed"
    [[ -z $warnings ]] || fail "$page: $warnings"
    zgrep -qF "array-elements $version" "$root/$page" || fail "$page does not give version $version"
done

# Debian's machine-readable copyright file, with the licence's own text, and a changelog whose
# newest entry is this version.
copyright=$root$doc/copyright
head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in Debian's machine-readable format: $(head -n 1 "$copyright")"
grep -qx 'License: Expat' "$copyright" || fail "the copyright file names no Expat licence"
grep -qF ' Permission is hereby granted, free of charge,' "$copyright" ||
    fail "the copyright file lacks the licence's text"
grep -qx ' THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR' "$copyright" ||
    fail "the copyright file lacks the licence's last paragraph"
# Every line of a paragraph's text is indented, and an empty line is " ."
awk 'BEGIN { body = 0 } /^License: Expat$/ { body = 1; next } body && !/^ / && !/^$/ { print }' \
    "$copyright" | grep . && fail "licence text lines that are not indented"
changelog=$(zcat "$root$doc/changelog.gz" | head -n 1)
[[ $changelog == "array-elements ($version) "* ]] || fail "the changelog's newest entry is: $changelog"

said=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/array-elements" --version)
[[ $said == "array-elements $version" ]] || fail "the packaged program says '$said'"

[[ $failed == 0 ]] && echo "$(basename "$deb"): $(wc -l <"$work/files") files, valid; Depends: $(field Depends)"
exit $failed
