#!/usr/bin/env bash
# Makes a release of the commit checked out: installs what is missing, builds every artifact and
# writes dist/ with the source tarball, the Debian package for the release this runs on, the
# Windows program and its installer, the site as a zip, the one-file page, the release notes
# (the newest entry of NEWS) and SHA256SUMS. Run it on Debian 12 and on Debian 13 for both
# packages. Everything in dist/ is the same bytes whenever and wherever this commit is built
# (scripts/reproducibility-check.sh shows it): the times inside are the last commit's.
# It builds in a fresh clone of the commit (build-dist/), never in the build folders of one's
# work: what a build made at an earlier commit's time would stay there, and nothing that is not
# committed can slip in.
#   ./release.sh
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

install_missing "${release_packages[@]}"
cd "$project_root"
if [[ ! -e .git ]]; then
    echo "release.sh: a release is made from a git checkout (its commit gives the tarball and the time)" >&2
    exit 1
fi
if [[ -n $(git status --porcelain --untracked-files=no) ]]; then
    echo "release.sh: commit the changes first: the release is made of the commit alone" >&2
    git status --short --untracked-files=no >&2
    exit 1
fi
version=$(sed -nE 's/^project\([A-Za-z]+ VERSION ([0-9.]+) .*/\1/p' CMakeLists.txt)
release_id=$(. /etc/os-release && echo "${ID}${VERSION_ID:-}")
arch=$(dpkg --print-architecture)

tree=$project_root/build-dist/array-elements
rm -rf "$project_root/build-dist"
git clone --quiet --shared --no-checkout "$project_root" "$tree"
git -C "$tree" checkout --quiet --detach "$(git rev-parse HEAD)"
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

dist=$project_root/dist
rm -rf "$dist"
mkdir -p "$dist"
name=array-elements-$version

# The tree of the commit, its files' times the commit's; git's tar writer and gzip -n add nothing
# of the machine or the moment.
git -c tar.umask=0022 -c core.autocrlf=false archive --format=tar --prefix="$name/" HEAD |
    gzip -9 -n >"$dist/$name.tar.gz"

# One package per Debian release, each named for its release, so that both can sit side by side.
cp "$tree"/build-release/array-elements_"${version}_${arch}".deb \
    "$dist/array-elements_${version}_${release_id}_${arch}.deb"
cp "$tree/build-windows/win32/array-elements.exe" "$dist/$name-x64.exe"
msi=$(sed -n 's/^ARRAY_ELEMENTS_MSI:INTERNAL=//p' "$tree/build-windows/CMakeCache.txt")
cp "$msi" "$dist/$name-x64.msi"
cp "$tree/build-web/site/array-elements.html" "$dist/$name.html"

# The site as a zip whose bytes depend on the files alone: sorted entries in one folder, each
# with the commit's time (in UTC: a zip's times have no zone) and the same mode.
python3 - "$tree/build-web/site" "$dist/$name-site.zip" "$name-site" "$SOURCE_DATE_EPOCH" <<'EOF'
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

# The newest release's entry of NEWS, up to the next release's heading.
awk 'NR > 1 && /^[0-9]+\.[0-9]+\.[0-9]+ \(/ { exit } { print }' NEWS |
    sed -e '1s/^/array-elements /' -e '${/^$/d}' >"$dist/release-notes.txt"

(cd "$dist" && find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%f\n' | LC_ALL=C sort |
    xargs sha256sum >SHA256SUMS)

"$project_root/tests/release-check.sh" "$dist" "$version"
(cd "$dist" && ls -l --time-style=+ | awk 'NR > 1 { printf "%10d  %s\n", $5, $NF }')
