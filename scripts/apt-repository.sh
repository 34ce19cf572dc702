#!/usr/bin/env bash
# Makes the apt repository of a release: one suite for each Debian release a package is given for
# (its name says which: array-elements_<version>_debian12_<arch>.deb goes to bookworm, debian13
# to trixie), component main, each suite's packages in a pool folder of its own, and each suite's
# Release signed as InRelease and Release.gpg by RELEASE_GPG_KEY from RELEASE_GNUPGHOME, with the
# public key beside them as array-elements-archive-keyring.gpg, for apt's signed-by. Without the
# key the Release files stay unsigned.
# apt-ftparchive (apt-utils) writes the indexes: it keeps no database, so the repository is made
# from the packages alone, every time the same, and the two releases' packages, of one version
# and one file name but not the same bytes, each keep their own pool folder (reprepro and aptly
# keep one pool for all suites, where one name can be only one file).
# Usage: apt-repository.sh OUT-DIR PACKAGE.deb...
set -euo pipefail
out=$1
shift
[[ ! -e $out ]] || { echo "apt-repository.sh: $out exists" >&2; exit 1; }
# The repository's date is the commit's, so that one commit makes the same indexes.
date=$(LC_ALL=C date -u -R -d "@${SOURCE_DATE_EPOCH:?the commit time}")

declare -A suites=()
for deb in "$@"; do
    case $(basename "$deb") in
    *_debian12_*) suite=bookworm ;;
    *_debian13_*) suite=trixie ;;
    *) echo "apt-repository.sh: $(basename "$deb") names no Debian release (_debian12_ or _debian13_)" >&2
       exit 1 ;;
    esac
    mkdir -p "$out/pool/main/$suite"
    cp "$deb" "$out/pool/main/$suite/"
    suites[$suite]=1
done

for suite in $(printf '%s\n' "${!suites[@]}" | sort); do
    architectures=$(for deb in "$out/pool/main/$suite"/*.deb; do dpkg-deb --field "$deb" Architecture; done |
        sort -u | tr '\n' ' ' | sed 's/ $//')
    for arch in $architectures; do
        index=$out/dists/$suite/main/binary-$arch
        mkdir -p "$index"
        (cd "$out" && apt-ftparchive --arch "$arch" packages "pool/main/$suite") >"$index/Packages"
        gzip -9 -n -k "$index/Packages"
        xz -9 -k "$index/Packages"
    done
    release=$out/dists/$suite/Release
    (cd "$out/dists/$suite" &&
        apt-ftparchive -o APT::FTPArchive::Release::Origin=array-elements \
            -o APT::FTPArchive::Release::Label=array-elements \
            -o APT::FTPArchive::Release::Suite="$suite" -o APT::FTPArchive::Release::Codename="$suite" \
            -o APT::FTPArchive::Release::Components=main \
            -o APT::FTPArchive::Release::Architectures="$architectures" \
            -o APT::FTPArchive::Release::Date="$date" \
            -o APT::FTPArchive::Release::Description="Работа с элементами массива (array-elements)" \
            release .) >"$release.new"
    mv "$release.new" "$release"
    if [[ -n ${RELEASE_GPG_KEY:-} ]]; then
        gpg=(gpg --homedir "$RELEASE_GNUPGHOME" --batch --yes --quiet --no-auto-check-trustdb --local-user "$RELEASE_GPG_KEY"
             --digest-algo SHA512)
        "${gpg[@]}" --clearsign --output "$out/dists/$suite/InRelease" "$release"
        "${gpg[@]}" --armor --detach-sign --output "$out/dists/$suite/Release.gpg" "$release"
    fi
done
if [[ -n ${RELEASE_GPG_KEY:-} ]]; then
    gpg --homedir "$RELEASE_GNUPGHOME" --batch --export --export-options export-minimal \
        "$RELEASE_GPG_KEY" >"$out/array-elements-archive-keyring.gpg"
fi
