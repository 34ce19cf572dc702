#!/usr/bin/env bash
# A release's artifacts, as release.sh wrote them to dist/, all name the one version the project
# declares: the source tarball's folder and its CMakeLists.txt, each Debian package's Version,
# its program's --version, its metainfo's newest release and its changelog's newest entry, the
# Windows program's version resource, the installer's ProductVersion, the page's version, the
# release notes, the winget manifests (tests/winget-check.py); the apt repository's suites index
# exactly the packages beside it; and SHA256SUMS holds every file with its true sum. A signature
# is checked where the key beside it can: SHA256SUMS.asc and the suites' InRelease and
# Release.gpg by the repository's keyring.
# Usage: release-check.sh DIST-DIR VERSION
source "$(dirname "$0")/check-common.sh"
tests=$(cd "$(dirname "$0")" && pwd)
dist=$(realpath "$1") version=$2
name=array-elements-$version
cd "$dist"

(sha256sum --check --strict --quiet SHA256SUMS) || fail "SHA256SUMS does not hold the files' sums"
find . -maxdepth 1 -type f ! -name 'SHA256SUMS*' -printf '%f\n' | LC_ALL=C sort >"$work/files"
awk '{ print $2 }' SHA256SUMS >"$work/summed"
diff "$work/files" "$work/summed" >/dev/null ||
    fail "SHA256SUMS lists $(tr '\n' ' ' <"$work/summed"), the folder has $(tr '\n' ' ' <"$work/files")"

tarball=$name.tar.gz
if [[ -f $tarball ]]; then
    # Whole outputs into files: a reader that stops early would end the writer by SIGPIPE.
    tar -tzf "$tarball" >"$work/entries"
    grep -v "^$name/" "$work/entries" >"$work/outside" && fail "$tarball has entries outside $name/: $(sed -n 1,3p "$work/outside")"
    tar -xzOf "$tarball" "$name/CMakeLists.txt" >"$work/CMakeLists.txt"
    grep -q "^project([A-Za-z]* VERSION $version " "$work/CMakeLists.txt" ||
        fail "$tarball's CMakeLists.txt does not declare $version"
    # A build from the tarball takes its time from here, having no history to ask.
    [[ $(tar -xzOf "$tarball" "$name/scripts/source-date-epoch") =~ ^[0-9]+$ ]] ||
        fail "$tarball's scripts/source-date-epoch holds no commit time"
else
    fail "no $tarball"
fi

debs=(array-elements_"$version"_*.deb)
[[ -f ${debs[0]} ]] || fail "no Debian package array-elements_${version}_*.deb"
for deb in "${debs[@]}"; do
    [[ -f $deb ]] || continue
    [[ $(dpkg-deb --field "$deb" Version) == "$version" ]] || fail "$deb: Version $(dpkg-deb --field "$deb" Version)"
    root=$work/${deb%.deb}
    dpkg-deb --extract "$deb" "$root"
    said=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/array-elements" --version)
    [[ $said == "array-elements $version" ]] || fail "$deb: its program says '$said'"
    newest=$(grep -o '<release version="[^"]*"' "$root"/usr/share/metainfo/*.metainfo.xml | sed -n 1p)
    [[ $newest == "<release version=\"$version\"" ]] || fail "$deb: the metainfo's newest is $newest"
    entry=$(zcat "$root/usr/share/doc/array-elements/changelog.gz" | sed -n 1p)
    [[ $entry == "array-elements ($version) "* ]] || fail "$deb: the changelog's newest entry is $entry"
done

# The version resource's fixed part, after its signature FEEF04BD and its own version: the
# file's and the product's version, each as two words, major << 16 | minor and patch << 16 | 0.
exe=$name-x64.exe
if [[ -f $exe ]]; then
    signature=$(LC_ALL=C grep --byte-offset --only-matching --binary --text --perl-regexp \
        '\xbd\x04\xef\xfe' "$exe" | sed -n 1p | cut -d: -f1)
    if [[ -z $signature ]]; then
        fail "$exe has no version resource"
    else
        read -r -a words < <(od -An -tu4 --endian=little -j $((signature + 8)) -N 16 "$exe")
        for part in 0:file 2:product; do
            high=${words[${part%%:*}]} low=${words[${part%%:*} + 1]}
            said=$((high >> 16)).$((high & 0xffff)).$((low >> 16))
            [[ $said == "$version" && $((low & 0xffff)) == 0 ]] ||
                fail "$exe: the ${part#*:} version is $said.$((low & 0xffff))"
        done
    fi
    # And as text, which Explorer shows: in UTF-16, after its name.
    utf16() { printf '%s' "$1" | iconv -f UTF-8 -t UTF-16LE | od -An -tx1 -v | sed 's/ /\\x/g' | tr -d '\n'; }
    for field in FileVersion ProductVersion; do
        LC_ALL=C grep --quiet --binary --text --perl-regexp \
            "$(utf16 "$field")\\x00\\x00(\\x00\\x00)?$(utf16 "$version")\\x00\\x00" "$exe" ||
            fail "$exe: no $field $version in the version resource's text"
    done
else
    fail "no $exe"
fi

msi=$name-x64.msi
if [[ -f $msi ]]; then
    said=$(msiinfo export "$msi" Property | awk -F '\t' '$1 == "ProductVersion" { print $2 }' | tr -d '\r')
    [[ $said == "$version" ]] || fail "$msi: ProductVersion $said"
else
    fail "no $msi"
fi

# The page names its version in a meta element, in the one-file page and in the site alike.
page_version() { { grep -o '<meta name="version" content="[^"]*"' || true; } | sed -n '1s/.*content="//; 1s/"$//p'; }
page=$name.html
site=$name-site.zip
[[ -f $page ]] || fail "no $page"
[[ -f $site ]] || fail "no $site"
if [[ -f $page && -f $site ]]; then
    declared=$(page_version <"$page")
    [[ $declared == "$version" ]] || fail "$page: version '$declared'"
    python3 -c 'import sys, zipfile; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))' \
        "$site" "$name-site/index.html" >"$work/index.html" || fail "$site has no $name-site/index.html"
    [[ $(page_version <"$work/index.html") == "$version" ]] ||
        fail "$site: index.html's version is '$(page_version <"$work/index.html")'"
fi

[[ $(head -n 1 release-notes.txt 2>/dev/null) == "array-elements $version ("*")" ]] ||
    fail "the release notes begin: $(head -n 1 release-notes.txt 2>/dev/null)"

# Each package in the suite of its Debian release, indexed by its true size and sum, and each
# suite's indexes by its Release.
declare -A suite_of=([debian12]=bookworm [debian13]=trixie)
keyring=apt/array-elements-archive-keyring.gpg
for deb in "${debs[@]}"; do
    [[ -f $deb ]] || continue
    release=${deb#array-elements_"$version"_} release=${release%%_*}
    suite=${suite_of[$release]:-}
    [[ -n $suite ]] || { fail "$deb names no Debian release"; continue; }
    index=apt/dists/$suite/main/binary-$(dpkg-deb --field "$deb" Architecture)/Packages
    pooled=apt/pool/main/$suite/$deb
    cmp -s "$deb" "$pooled" || fail "$pooled is not $deb"
    [[ -f $index ]] && grep -qx "SHA256: $(sha256sum <"$deb" | cut -d' ' -f1)" "$index" &&
        grep -qx "Filename: pool/main/$suite/$deb" "$index" && grep -qx "Version: $version" "$index" ||
        fail "$index does not index $deb as it is"
    (cd "apt/dists/$suite" && awk '/^SHA256:/ { on = 1; next } /^[^ ]/ { on = 0 } on { print $1 "  " $3 }' Release |
        sha256sum --check --strict --quiet) || fail "apt/dists/$suite/Release does not hold its indexes' sums"
    if [[ -f $keyring ]]; then
        for signed in "InRelease" "Release.gpg Release"; do
            # shellcheck disable=SC2086 # one or two file names
            (cd "apt/dists/$suite" && gpgv --keyring "$dist/$keyring" $signed) >"$work/gpgv" 2>&1 ||
                fail "apt/dists/$suite/${signed%% *} is not signed by $keyring: $(cat "$work/gpgv")"
        done
        [[ $(gpgv --keyring "$dist/$keyring" --output - "apt/dists/$suite/InRelease" 2>/dev/null) == "$(cat "apt/dists/$suite/Release")" ]] ||
            fail "apt/dists/$suite/InRelease signs another text than its Release"
    fi
done
ls apt/dists >"$work/suites" 2>/dev/null || true
[[ -s $work/suites ]] || fail "no apt repository in apt/"
if [[ -f SHA256SUMS.asc ]]; then
    gpgv --keyring "$dist/$keyring" SHA256SUMS.asc SHA256SUMS >"$work/gpgv" 2>&1 ||
        fail "SHA256SUMS.asc does not sign SHA256SUMS by $keyring: $(cat "$work/gpgv")"
fi
if [[ -f $msi ]] && ! "$tests/winget-check.py" winget "$msi" "$version" >"$work/winget"; then
    fail "winget/: $(cat "$work/winget")"
fi

[[ $failed == 0 ]] && echo "every artifact in $dist names version $version; SHA256SUMS holds"
exit $failed
