#!/usr/bin/env bash
# Builds the release of the commit checked out twice, with release.sh in two clones, and checks
# that every file of the two dist/ folders is the same, bit for bit. The two builds differ in all
# that a build must not depend on: the folder (and its path's length), the time (the second is
# run a day and some hours later by faketime), the umask, the time zone, the locale and the number
# of parallel jobs. Where a file differs, diffoscope says where, and cmp names the bytes.
# The second build's artifacts are then checked to agree on the version (tests/release-check.sh).
# Emscripten's system libraries are built once, or taken from build-web/ when ./build-web.sh
# built them there, and copied to both builds: they are the toolchain's, not the program's.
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
# clone FOLDER: the commit, with emscripten's libraries where build-web.sh keeps them.
clone() {
    git clone --quiet --shared --no-checkout "$project_root" "$1"
    git -C "$1" checkout --quiet --detach "$commit"
    if [[ -d $cache ]]; then
        mkdir -p "$1/build-web"
        cp -a "$cache" "$1/build-web/"
    fi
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
build "$first" 022 UTC C.UTF-8 "$jobs"
first_done=$SECONDS
mkdir -p "$(dirname "$second")"
clone "$second"
if [[ ! -d $cache ]]; then
    mkdir -p "$second/build-web"
    cp -a "$first/build-web/emscripten-cache" "$second/build-web/"
fi
# A day, seven hours and twelve minutes later: another date and another hour. The clock only:
# Debian 13's libfaketime moves the files' times as well, unless told not to, and a file that
# really was made before the build (the sources, the .exe the installer packs, dated from the
# commit) would then seem made 31 hours later than it was.
build "$second" 002 "$other_zone" ru_RU.UTF-8 "$other_jobs" env LOCPATH="$work/locales" \
    NO_FAKE_STAT=1 faketime -f +31.2h

failed=0
printf '%-42s %9s  %-64s  %s\n' file bytes "SHA-256 of the first build" "of the second"
while read -r file; do
    a=$first/dist/$file b=$second/dist/$file
    if [[ ! -e $b ]]; then
        echo "$file: only the first build made it"
        failed=1
        continue
    fi
    sum_a=$(sha256sum <"$a" | cut -d' ' -f1) sum_b=$(sha256sum <"$b" | cut -d' ' -f1)
    printf '%-42s %9d  %s  %s\n' "$file" "$(stat -c %s "$a")" "$sum_a" "$sum_b"
    if [[ $sum_a != "$sum_b" ]]; then
        failed=1
        echo "$file differs; the first bytes that do (offset, then the two bytes in octal):"
        cmp -l "$a" "$b" | head -n 10 || true
        diffoscope --text - --max-report-size 200000 "$a" "$b" | head -n 150 || true
    fi
done < <(cd "$first/dist" && ls)
for file in $(cd "$second/dist" && ls); do
    [[ -e $first/dist/$file ]] || { echo "$file: only the second build made it"; failed=1; }
done

"$project_root/tests/release-check.sh" "$second/dist" "$version" || failed=1

echo "the first build took $((first_done - started)) s, the second $((SECONDS - first_done)) s"
if [[ $failed == 0 ]]; then
    echo "reproducible: both builds of $commit made the same $(ls "$first/dist" | wc -l) files"
fi
exit $failed
