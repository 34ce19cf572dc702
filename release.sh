#!/usr/bin/env bash
# Makes a release of the commit checked out: installs what is missing, builds every artifact and
# writes dist/ with the source tarball, the Debian package for the release this runs on, the
# Windows program and its installer, the site as a zip, the one-file page, the release notes
# (the newest entry of NEWS, and how to check the signatures), SHA256SUMS, the apt repository
# (apt/) and the winget manifests (winget/). docs/release.md tells the whole story.
# Everything unsigned in dist/ is the same bytes whenever and wherever this commit is built
# (scripts/reproducibility-check.sh shows it): the times inside are the commit's.
# It builds in a fresh clone of the commit (build-dist/), never in the build folders of one's
# work: what a build made at an earlier commit's time would stay there, and nothing that is not
# committed can slip in. The commit is read once: the binaries, the tarball and the notes are all
# of it, whatever is committed or checked out while it runs.
#
# Signing, from keys the maintainer holds (never from the project):
#   RELEASE_GNUPGHOME, RELEASE_GPG_KEY      a GnuPG home and the fingerprint of the key in it that
#                                           signs the apt repository and SHA256SUMS (.asc)
#   RELEASE_AUTHENTICODE_P12,               a PKCS#12 file with the code-signing certificate and
#   RELEASE_AUTHENTICODE_PASSWORD_FILE      its key, and a file holding its password, for the .exe
#                                           (before the installer packs it) and the .msi
#   RELEASE_TIMESTAMP_URL                   an RFC 3161 time-stamping service, if any
#   RELEASE_DOWNLOAD_URL                    where dist/'s files are published, for winget
# With none of the keys, everything is unsigned. A key that does not sign stops the release
# before anything is built, and a failure later leaves dist/ as it was: dist/ is written in a
# folder beside it and put in its place at the end.
#
#   ./release.sh [--dist DIR] [--signatures-from PUBLISHED-DIST] [--reuse-build]
#     --dist DIR                  write DIR instead of dist/
#     --signatures-from DIR       sign with the signatures of a published release instead of keys
#                                 (scripts/verify-release.sh: the rebuild is then that release)
#     --reuse-build               assemble from build-dist/ as the last run left it, if it is of
#                                 this commit, instead of building again
# Other packages in the apt repository: RELEASE_APT_PACKAGES, a folder of packages that release.sh
# made on the other Debian release (its dist/), taken as they are.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

dist=$project_root/dist signatures_from= reuse_build=0
while (($#)); do
    case $1 in
    --dist) dist=$(realpath -m "$2"); shift 2 ;;
    --signatures-from) signatures_from=$(realpath "$2"); shift 2 ;;
    --reuse-build) reuse_build=1; shift ;;
    *) echo "release.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done

fail() {
    echo "release.sh: $*" >&2
    exit 1
}
cd "$project_root"
[[ -e .git ]] || fail "a release is made from a git checkout (its commit gives the tarball and the time)"
if [[ -n $(git status --porcelain --untracked-files=no) ]]; then
    git status --short --untracked-files=no >&2
    fail "commit the changes first: the release is made of the commit alone"
fi
commit=$(git rev-parse --verify HEAD^{commit})
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct "$commit")
export SOURCE_DATE_EPOCH
version=$(git show "$commit:CMakeLists.txt" | sed -nE 's/^project\([A-Za-z]+ VERSION ([0-9.]+) .*/\1/p')
release_id=$(. /etc/os-release && echo "${ID}${VERSION_ID:-}")
arch=$(dpkg --print-architecture)
name=array-elements-$version
program_name="Работа с элементами массива"

# The keys are tried before anything is built: a release that would stop at its end does not
# take its whole build to say so. No key, password or passphrase is ever printed or kept.
for pair in RELEASE_GNUPGHOME:RELEASE_GPG_KEY RELEASE_AUTHENTICODE_P12:RELEASE_AUTHENTICODE_PASSWORD_FILE; do
    first=${pair%%:*} second=${pair#*:}
    if [[ -n ${!first:-} && -z ${!second:-} || -z ${!first:-} && -n ${!second:-} ]]; then
        fail "$first and $second go together: give both or neither"
    fi
done
[[ -z $signatures_from || -z ${RELEASE_GPG_KEY:-}${RELEASE_AUTHENTICODE_P12:-} ]] ||
    fail "--signatures-from takes the signatures of a published release: give no keys with it"
install_missing "${release_packages[@]}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gpg_signs=0 authenticode_signs=0
if [[ -n ${RELEASE_GPG_KEY:-} ]]; then
    RELEASE_GNUPGHOME=$(realpath "$RELEASE_GNUPGHOME")
    export RELEASE_GNUPGHOME RELEASE_GPG_KEY
    gpg=(gpg --homedir "$RELEASE_GNUPGHOME" --batch --yes --quiet --no-auto-check-trustdb --local-user "$RELEASE_GPG_KEY")
    echo "a trial of the release key" >"$work/trial"
    "${gpg[@]}" --detach-sign --output "$work/trial.sig" "$work/trial" 2>"$work/gpg.log" ||
        fail "the GnuPG key $RELEASE_GPG_KEY in $RELEASE_GNUPGHOME does not sign: $(tr '\n' ' ' <"$work/gpg.log")"
    gpg_signs=1
fi
if [[ -n ${RELEASE_AUTHENTICODE_P12:-} ]]; then
    [[ -r $RELEASE_AUTHENTICODE_PASSWORD_FILE ]] ||
        fail "cannot read the password file RELEASE_AUTHENTICODE_PASSWORD_FILE=$RELEASE_AUTHENTICODE_PASSWORD_FILE"
    [[ -r $RELEASE_AUTHENTICODE_P12 ]] ||
        fail "cannot read the certificate RELEASE_AUTHENTICODE_P12=$RELEASE_AUTHENTICODE_P12"
    # A certificate with its key and no more, readable with the password: osslsigncode would
    # otherwise find out only once the programs are built.
    for legacy in "" -legacy; do
        if openssl pkcs12 $legacy -in "$RELEASE_AUTHENTICODE_P12" -passin "file:$RELEASE_AUTHENTICODE_PASSWORD_FILE" \
            -nocerts -nodes 2>/dev/null | grep -q 'PRIVATE KEY'; then
            authenticode_signs=1
            break
        fi
    done
    ((authenticode_signs)) ||
        fail "$RELEASE_AUTHENTICODE_P12 does not open with the password in $RELEASE_AUTHENTICODE_PASSWORD_FILE, or holds no key"
fi
if [[ -n $signatures_from ]]; then
    echo "release.sh: signed with the signatures of $signatures_from"
elif ((!gpg_signs && !authenticode_signs)); then
    echo "release.sh: no signing keys given: the apt repository, SHA256SUMS, the .exe and the .msi are unsigned"
elif ((!gpg_signs)); then
    echo "release.sh: no GnuPG key given: the apt repository and SHA256SUMS are unsigned"
elif ((!authenticode_signs)); then
    echo "release.sh: no Authenticode certificate given: the .exe and the .msi are unsigned"
fi

tree=$project_root/build-dist/array-elements
if ((reuse_build)) && [[ $(git -C "$tree" rev-parse HEAD 2>/dev/null) == "$commit" ]]; then
    echo "release.sh: the build of $commit in $tree, as the last run left it"
else
    ((!reuse_build)) || fail "--reuse-build: $tree is not a build of $commit"
    rm -rf "$project_root/build-dist"
    git clone --quiet --shared --no-checkout "$project_root" "$tree"
    git -C "$tree" checkout --quiet --detach "$commit"
    # Emscripten's system libraries are the toolchain's, not the program's: taken from build-web/
    # where ./build-web.sh made them, and left there for the next build otherwise.
    cache=build-web/emscripten-cache
    if [[ -d $cache ]]; then
        mkdir -p "$tree/build-web"
        cp -a "$cache" "$tree/build-web/"
    fi
    "$tree/package.sh"
    "$tree/build-windows.sh"
    "$tree/build-web.sh"
    if [[ ! -d $cache ]]; then
        mkdir -p build-web
        cp -a "$tree/$cache" build-web/
    fi
fi

# Written beside dist/, and put in its place once whole.
mkdir -p "$(dirname "$dist")"
out=$(mktemp -d "$dist.new.XXXXXX")
trap 'rm -rf "$work" "$out"' EXIT

# The tree of the commit, its files' times the commit's; git's tar writer and gzip -n add nothing
# of the machine or the moment.
git -c tar.umask=0022 -c core.autocrlf=false archive --format=tar --prefix="$name/" "$commit" |
    gzip -9 -n >"$out/$name.tar.gz"

# One package per Debian release, each named for its release, so that both can sit side by side.
deb=array-elements_${version}_${release_id}_${arch}.deb
cp "$tree/build-release/array-elements_${version}_${arch}.deb" "$out/$deb"
other_debs=()
if [[ -n ${RELEASE_APT_PACKAGES:-} ]]; then
    for other in "$RELEASE_APT_PACKAGES"/array-elements_"$version"_*.deb; do
        [[ -e $other && $(basename "$other") != "$deb" ]] || continue
        cp "$other" "$out/"
        other_debs+=("$out/$(basename "$other")")
    done
    ((${#other_debs[@]})) || fail "RELEASE_APT_PACKAGES=$RELEASE_APT_PACKAGES has no other array-elements_${version}_*.deb"
fi

# authenticode IN OUT: OUT is IN signed with the certificate, or with the published release's
# signature of the same file.
authenticode() {
    local in=$1 signed=$2 file
    file=$(basename "$signed")
    if [[ -n $signatures_from ]]; then
        if osslsigncode extract-signature -in "$signatures_from/$file" -out "$work/$file.p7" >/dev/null 2>&1; then
            osslsigncode attach-signature -sigin "$work/$file.p7" \
                -CAfile "${RELEASE_CA_FILE:-/etc/ssl/certs/ca-certificates.crt}" \
                -in "$in" -out "$signed" >"$work/attach.log" 2>&1 || {
                # Left unsigned, for the comparison to show.
                echo "release.sh: the signature of $signatures_from/$file does not fit the rebuilt $file"
                cp "$in" "$signed"
            }
        else
            cp "$in" "$signed"
        fi
    elif ((authenticode_signs)); then
        local stamp=()
        [[ -z ${RELEASE_TIMESTAMP_URL:-} ]] || stamp=(-ts "$RELEASE_TIMESTAMP_URL")
        osslsigncode sign -pkcs12 "$RELEASE_AUTHENTICODE_P12" -readpass "$RELEASE_AUTHENTICODE_PASSWORD_FILE" \
            -h sha256 -n "$program_name" -i https://github.com/array-elements "${stamp[@]}" \
            -in "$in" -out "$signed" >"$work/sign.log" 2>&1 ||
            fail "osslsigncode could not sign $file: $(grep -v -i pass "$work/sign.log" | tail -n 3)"
    else
        cp "$in" "$signed"
    fi
}

# The .exe is signed before the installer packs it, so that the installed program is the signed
# one; the installer is then packed again from it, just as the build packs it.
exe=$out/$name-x64.exe
authenticode "$tree/build-windows/win32/array-elements.exe" "$exe"
msi_unsigned=$work/$name-x64.msi
if cmp -s "$exe" "$tree/build-windows/win32/array-elements.exe"; then
    cp "$(sed -n 's/^ARRAY_ELEMENTS_MSI:INTERNAL=//p' "$tree/build-windows/CMakeCache.txt")" "$msi_unsigned"
else
    mapfile -t msi_arguments <"$tree/build-windows/packaging/windows/msi-build-arguments"
    cmake -DWORK="$work/msi" -DOUTPUT="$msi_unsigned" "${msi_arguments[@]/#-DPROGRAM=*/-DPROGRAM=$exe}" ||
        fail "the installer could not be packed again with the signed program"
fi
authenticode "$msi_unsigned" "$out/$name-x64.msi"
cp "$tree/build-web/site/array-elements.html" "$out/$name.html"

# The site as a zip whose bytes depend on the files alone: sorted entries in one folder, each
# with the commit's time (in UTC: a zip's times have no zone) and the same mode.
python3 - "$tree/build-web/site" "$out/$name-site.zip" "$name-site" "$SOURCE_DATE_EPOCH" <<'EOF'
import os
import sys
import time
import zipfile

site, archive, folder, epoch = sys.argv[1:]
# A zip's time cannot be earlier than 1980.
stamp = time.gmtime(max(int(epoch), 315532800))[:6]
paths = sorted(os.path.relpath(os.path.join(directory, file), site)
               for directory, _, files in os.walk(site) for file in files)
with zipfile.ZipFile(archive, "w") as out:
    for path in paths:
        entry = zipfile.ZipInfo(f"{folder}/{path}", stamp)
        entry.create_system = 3
        entry.external_attr = 0o100644 << 16
        entry.compress_type = zipfile.ZIP_DEFLATED
        with open(os.path.join(site, path), "rb") as file:
            out.writestr(entry, file.read(), compresslevel=9)
EOF

# The newest release's entry of NEWS, up to the next release's heading, as the commit has it;
# then how to check what was downloaded.
git show "$commit:NEWS" | awk 'NR > 1 && /^[0-9]+\.[0-9]+\.[0-9]+ \(/ { exit } { print }' |
    sed -e '1s/^/array-elements /' -e '${/^$/d}' >"$out/release-notes.txt"
sed "s/@VERSION@/$version/g; s/@NAME@/$name/g" "$project_root/scripts/release-notes-checking.txt" \
    >>"$out/release-notes.txt"
release_date=$(git show "$commit:NEWS" | sed -nE '1s/^[0-9.]+ \(([0-9-]+)\).*/\1/p')

# The apt repository of every package given; signed as SHA256SUMS is.
if [[ -n $signatures_from ]]; then
    env -u RELEASE_GPG_KEY "$project_root/scripts/apt-repository.sh" "$out/apt" "$out/$deb" "${other_debs[@]}"
    for signed in "$signatures_from"/apt/dists/*/InRelease "$signatures_from"/apt/dists/*/Release.gpg \
        "$signatures_from"/apt/array-elements-archive-keyring.gpg; do
        [[ ! -e $signed ]] || cp "$signed" "$out/apt/${signed#"$signatures_from/apt/"}"
    done
else
    "$project_root/scripts/apt-repository.sh" "$out/apt" "$out/$deb" "${other_debs[@]}"
fi

# The winget manifests name the installer as published: its address and its hash.
download_url=${RELEASE_DOWNLOAD_URL:-}
if [[ -z $download_url && -n $signatures_from ]]; then
    download_url=$(sed -n 's/^ *InstallerUrl: "\(.*\)\/[^/]*"$/\1/p' "$signatures_from"/winget/manifests/*/*/*/*/*.installer.yaml)
fi
if [[ -z $download_url ]]; then
    download_url=https://github.com/array-elements/array-elements/releases/download/v$version
    echo "release.sh: no RELEASE_DOWNLOAD_URL: the winget manifests name $download_url"
fi
"$project_root/scripts/winget-manifest.py" "$out/winget" "$out/$name-x64.msi" "$download_url" \
    "$version" "$release_date"

(cd "$out" && find . -maxdepth 1 -type f ! -name 'SHA256SUMS*' -printf '%f\n' | LC_ALL=C sort |
    xargs sha256sum >SHA256SUMS)
if [[ -n $signatures_from ]]; then
    [[ ! -e $signatures_from/SHA256SUMS.asc ]] || cp "$signatures_from/SHA256SUMS.asc" "$out/"
elif ((gpg_signs)); then
    "${gpg[@]}" --armor --detach-sign --output "$out/SHA256SUMS.asc" "$out/SHA256SUMS"
fi

"$project_root/tests/release-check.sh" "$out" "$version"
rm -rf "$dist"
mv "$out" "$dist"
chmod 755 "$dist"
(cd "$dist" && find . -type f -printf '%s %P\n' | LC_ALL=C sort -k2 | awk '{ printf "%10d  %s\n", $1, $2 }')
echo "release.sh: dist/ holds the release of $commit"
