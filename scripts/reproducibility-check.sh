#!/usr/bin/env bash
# Builds the release of the commit checked out twice, with release.sh in two clones, and checks
# that they are the same release, bit for bit. The two builds differ in all that a build must not
# depend on: the folder (and its path's length), the time (the second is run a day and some hours
# later by faketime), the umask, the time zone, the locale, the number of parallel jobs and
# emscripten's system libraries (the first takes build-web/'s, where ./build-web.sh built them;
# the second builds its own from Debian's emscripten). The second is signed, with throwaway keys
# made here (tests/make-test-keys.sh); the first is not: scripts/verify-release.sh attaches the
# second's signatures to the first and every file must then be the second's. Where a file
# differs, diffoscope says where, and cmp names the bytes.
# Then the signed release is checked as a user checks it: osslsigncode verify of the .exe, of the
# .exe inside the .msi and of the .msi against the test CA, gpgv of SHA256SUMS.asc and of the apt
# repository (tests/release-check.sh, with the winget manifests against winget's schemas), apt
# install, upgrade and refusals from its repository (tests/apt-repository-check.sh); a release
# that takes in the other Debian release's package has both suites; and release.sh with keys that
# do not work must stop, and leave dist/ as it was.
# Usage: scripts/reproducibility-check.sh      (the builds stay in build-reproducibility/)
set -euo pipefail
source "$(dirname "$0")/common.sh"
install_missing "${reproducibility_packages[@]}"

started=$SECONDS
work=$project_root/build-reproducibility
rm -rf "$work"
mkdir -p "$work"
commit=$(git -C "$project_root" rev-parse HEAD)
if [[ -n $(git -C "$project_root" status --porcelain --untracked-files=no) ]]; then
    echo "reproducibility-check: uncommitted changes are left out: the builds are of $commit"
fi
first=$work/a
second=$work/the-second-build-in-a-folder-with-a-longer-name/array-elements
version=$(sed -nE 's/^project\([A-Za-z]+ VERSION ([0-9.]+) .*/\1/p' "$project_root/CMakeLists.txt")

# Russian, made from the locales package's sources into a folder of the check's own (a machine
# need not have generated it), and a zone with its own offset (written out, so that it holds
# without the zone database too).
mkdir -p "$work/locales"
localedef --inputfile=ru_RU --charmap=UTF-8 "$work/locales/ru_RU.UTF-8"
other_zone=NOVT-7
if [[ -e /usr/share/zoneinfo/Asia/Novosibirsk ]]; then
    other_zone=Asia/Novosibirsk
fi
jobs=${ARRAY_ELEMENTS_BUILD_JOBS:-$(nproc)}
other_jobs=$((jobs * 2 + 1))

cache=$project_root/build-web/emscripten-cache
# clone FOLDER: the commit.
clone() {
    git clone --quiet --shared --no-checkout "$project_root" "$1"
    git -C "$1" checkout --quiet --detach "$commit"
}
# build FOLDER UMASK ZONE LOCALE JOBS [COMMAND PREFIX...]
build() {
    local folder=$1 mask=$2 zone=$3 locale=$4 build_jobs=$5
    shift 5
    echo "building in $folder: umask $mask, TZ=$zone, LANG=$locale, $build_jobs jobs," \
        "its clock at $("$@" date -u '+%F %T UTC')${1:+ ($*)}"
    (cd "$folder" && umask "$mask" &&
        env -u SOURCE_DATE_EPOCH -u LC_ALL -u LANGUAGE TZ="$zone" LANG="$locale" \
            ARRAY_ELEMENTS_BUILD_JOBS="$build_jobs" "$@" ./release.sh) >"$folder.log" 2>&1 ||
        { tail -n 40 "$folder.log"; echo "the build in $folder failed: $folder.log"; exit 1; }
}

clone "$first"
if [[ -d $cache ]]; then
    mkdir -p "$first/build-web"
    cp -a "$cache" "$first/build-web/"
fi
(unset RELEASE_GNUPGHOME RELEASE_GPG_KEY RELEASE_AUTHENTICODE_P12 RELEASE_AUTHENTICODE_PASSWORD_FILE \
    RELEASE_TIMESTAMP_URL RELEASE_DOWNLOAD_URL RELEASE_APT_PACKAGES
    build "$first" 022 UTC C.UTF-8 "$jobs")
first_done=$SECONDS
mkdir -p "$(dirname "$second")"
clone "$second"
"$project_root/tests/make-test-keys.sh" "$work/keys"
# gpg starts an agent for the keys' home, which would outlive the check and hold its folder.
trap 'gpgconf --homedir "$work/keys/gnupg" --kill gpg-agent 2>/dev/null || true' EXIT
# A day, seven hours and twelve minutes later: another date and another hour. The clock only:
# Debian 13's libfaketime moves the files' times as well, unless told not to, and a file that
# really was made before the build (the sources, the .exe the installer packs, dated from the
# commit) would then seem made 31 hours later than it was.
build "$second" 002 "$other_zone" ru_RU.UTF-8 "$other_jobs" env LOCPATH="$work/locales" \
    NO_FAKE_STAT=1 $(cat "$work/keys/env") RELEASE_DOWNLOAD_URL=https://example.org/array-elements/$version \
    faketime -f +31.2h
second_done=$SECONDS

failed=0
grep -qx 'release.sh: no signing keys given: .*unsigned' "$first.log" ||
    { echo "the unsigned build did not say so in one line"; failed=1; }
(cd "$first" && RELEASE_CA_FILE=$work/keys/ca.pem scripts/verify-release.sh "$second/dist" --reuse-build) ||
    failed=1
rebuilt=$first/build-verify/dist
# A rebuild that stopped (a published signature that does not sign what it rebuilt) wrote no
# files: the first build's own then show which file made the difference, all but those that
# signing changes.
if [[ ! -d $rebuilt ]]; then
    echo "no rebuild with the signatures: the unsigned files of the first build instead"
    rebuilt=$first/dist
fi
printf '%-42s %9s  %-64s  %s\n' file bytes "SHA-256 of the signed build" "of the other with its signatures"
while read -r file; do
    a=$rebuilt/$file b=$second/dist/$file
    [[ -e $a ]] || continue
    [[ $rebuilt != "$first/dist" || ! $file =~ \.(exe|msi)$|^SHA256SUMS ]] || continue
    sum_a=$(sha256sum <"$a" | cut -d' ' -f1) sum_b=$(sha256sum <"$b" | cut -d' ' -f1)
    printf '%-42s %9d  %s  %s\n' "$file" "$(stat -c %s "$b")" "$sum_b" "$sum_a"
    if [[ $sum_a != "$sum_b" ]]; then
        echo "$file differs; the first bytes that do (offset, then the two bytes in octal):"
        cmp -l "$a" "$b" | head -n 10 || true
        diffoscope --text - --max-report-size 200000 "$a" "$b" | head -n 150 || true
    fi
done < <(cd "$second/dist" && find . -maxdepth 1 -type f -printf '%P\n' | LC_ALL=C sort)

# The signed release as a user checks it.
name=array-elements-$version
for file in "$name-x64.exe" "$name-x64.msi"; do
    osslsigncode verify -CAfile "$work/keys/ca.pem" -in "$second/dist/$file" >"$work/verify.log" 2>&1 ||
        { cat "$work/verify.log"; echo "$file: its Authenticode signature does not verify"; failed=1; }
    echo "$file: $(grep -E '^(Signature verification|Number of verified)' "$work/verify.log" | tr '\n' ' ')"
done
mkdir "$work/msi"
(cd "$work/msi" && msiextract "$second/dist/$name-x64.msi" >/dev/null)
packed=$(find "$work/msi" -name '*.exe')
osslsigncode verify -CAfile "$work/keys/ca.pem" -in "$packed" >/dev/null 2>&1 &&
    cmp -s "$packed" "$second/dist/$name-x64.exe" ||
    { echo "the .msi does not install the signed .exe"; failed=1; }
[[ -f $second/dist/SHA256SUMS.asc && -f $second/dist/apt/dists/bookworm/InRelease ||
    -f $second/dist/apt/dists/trixie/InRelease ]] || { echo "the signed build has no GnuPG signatures"; failed=1; }
"$project_root/tests/release-check.sh" "$second/dist" "$version" || failed=1
"$project_root/tests/apt-repository-check.sh" "$(echo "$second/dist"/array-elements_"$version"_*.deb)" ||
    failed=1

# The other Debian release's package taken in, as the second run of a release on both does
# (docs/release.md): here this release's package under the other's name, each in its suite.
mkdir "$work/other-release"
other_name=$(cd "$first/dist" && ls array-elements_"$version"_debian*_*.deb |
    sed -E 's/_debian12_/_debianXX_/; s/_debian13_/_debian12_/; s/_debianXX_/_debian13_/')
cp "$first"/dist/array-elements_"$version"_debian*_*.deb "$work/other-release/$other_name"
(cd "$first" && RELEASE_APT_PACKAGES=$work/other-release ./release.sh --reuse-build --dist "$work/both-releases") \
    >"$work/both-releases.log" 2>&1 || { tail -n 20 "$work/both-releases.log"; failed=1; }
[[ -f $work/both-releases/apt/dists/bookworm/Release && -f $work/both-releases/apt/dists/trixie/Release ]] ||
    { echo "the repository of both releases' packages has not both suites: $(ls "$work/both-releases/apt/dists")"; failed=1; }

# Keys that do not work stop release.sh, which then leaves dist/ as it was: before the build
# where they can be tried, after it where only signing shows (a time-stamping service that does
# not answer).
sums_before=$(cat "$first/dist/SHA256SUMS")
. "$work/keys/env"
while IFS='|' read -r case said settings; do
    status=0
    (cd "$first" && env $settings ./release.sh --reuse-build) >"$work/broken.log" 2>&1 || status=$?
    if [[ $status == 0 ]] || ! grep -q "$said" "$work/broken.log"; then
        echo "release.sh with $case: exit $status, and it said: $(tail -n 3 "$work/broken.log")"
        failed=1
    fi
    [[ $(cat "$first/dist/SHA256SUMS") == "$sums_before" && -z $(find "$first" -maxdepth 1 -name 'dist.new.*') ]] ||
        { echo "release.sh with $case changed dist/"; failed=1; }
done <<END
a GnuPG key that is not there|does not sign|RELEASE_GNUPGHOME=$RELEASE_GNUPGHOME RELEASE_GPG_KEY=0123456789ABCDEF0123456789ABCDEF01234567
a GnuPG home without its key|go together|RELEASE_GNUPGHOME=$RELEASE_GNUPGHOME
a wrong password|does not open|RELEASE_AUTHENTICODE_P12=$RELEASE_AUTHENTICODE_P12 RELEASE_AUTHENTICODE_PASSWORD_FILE=$work/keys/ca.pem
a missing password file|cannot read the password file|RELEASE_AUTHENTICODE_P12=$RELEASE_AUTHENTICODE_P12 RELEASE_AUTHENTICODE_PASSWORD_FILE=$work/keys/none
a time-stamping service that does not answer|could not sign|RELEASE_AUTHENTICODE_P12=$RELEASE_AUTHENTICODE_P12 RELEASE_AUTHENTICODE_PASSWORD_FILE=$RELEASE_AUTHENTICODE_PASSWORD_FILE RELEASE_TIMESTAMP_URL=http://127.0.0.1:9/
END

echo "the first build took $((first_done - started)) s, the second (signed, emscripten's libraries" \
    "built anew) $((second_done - first_done)) s, the checks $((SECONDS - second_done)) s"
if [[ $failed == 0 ]]; then
    echo "reproducible: the unsigned build of $commit with the signed one's signatures is the signed release," \
        "all $(cd "$second/dist" && find . -type f | wc -l) files"
fi
exit $failed
