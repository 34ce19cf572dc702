#!/usr/bin/env bash
# Installs the package into a fresh, minimal Debian root of the release it was built for
# (bookworm, Debian 12, or trixie, Debian 13) as a user would (apt install ./...deb), checks that
# the program and everything it loads at run time came with it and that it starts with nothing on
# standard error, then removes it and checks that every file it brought is gone and that
# installing it made no file outside its own list. Last, that release's own lintian and
# appstreamcli judge the package. Needs root, debootstrap and Debian's mirror; takes a few
# minutes, so it is no CTest test.
# Usage: packaging/check-in-clean-debian.sh PACKAGE.deb [RELEASE [MIRROR]]
set -euo pipefail
deb=$(realpath "$1")
release=${2:-bookworm}
mirror=${3:-http://deb.debian.org/debian}
case $release in
bookworm) release_name="Debian 12" ;;
trixie) release_name="Debian 13" ;;
*) echo "unknown release $release: bookworm or trixie"; exit 2 ;;
esac
source "$(dirname "$0")/../scripts/common.sh"
install_missing debootstrap

work=$(mktemp -d /var/tmp/array-elements-clean-debian.XXXXXX)
root=$work/root
cleanup() {
    umount "$root/proc" 2>/dev/null || true
    # Never across a mount that failed to go away.
    rm -rf --one-file-system "$work"
}
trap cleanup EXIT

debootstrap --variant=minbase "$release" "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -n 20 "$work/debootstrap.log"; exit 1; }
mount -t proc proc "$root/proc"
cp "$deb" "$root/tmp/"
package=/tmp/$(basename "$deb")
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"; }
# Every path on the root's file system but apt's and dpkg's own records, logs and caches.
snapshot() {
    in_root find / -xdev \( -path /proc -o -path /tmp -o -path /var/lib/dpkg -o -path /var/lib/apt \
        -o -path /var/cache -o -path /var/log \) -prune -o -print | sort
}
failed=0
fail() {
    echo "FAILED: $*"
    failed=1
}

in_root apt-get update -q >"$work/apt.log"
in_root apt-get install -y -q "$package" >>"$work/apt.log" 2>&1 ||
    { tail -n 30 "$work/apt.log"; exit 1; }
echo "installed with $(grep -c '^Setting up ' "$work/apt.log") packages set up"

said=$(in_root array-elements --version) || fail "--version ended with $?"
[[ $said == "array-elements $(dpkg-deb --field "$deb" Version)" ]] || fail "--version said '$said'"
in_root sh -c 'ldd /usr/bin/array-elements | grep "not found"' && fail "libraries not found"
# On Qt's offscreen platform the whole start-up runs, the window included, with no display; it
# then waits for a press, so the timeout is the good end.
# Once in a UTF-8 locale and once with no locale at all, as a minimal container starts it.
in_root mkdir -m 700 /tmp/runtime
for locale in LANG=C.UTF-8 "-u LANG"; do
    status=0
    # shellcheck disable=SC2086 # the locale is one or two words for env
    in_root timeout 5 env $locale QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=/tmp/runtime \
        array-elements 2>"$work/start.log" || status=$?
    [[ $status == 124 ]] || fail "the program ended with $status on start ($locale): $(cat "$work/start.log")"
    [[ ! -s $work/start.log ]] || fail "the program warned on start ($locale): $(cat "$work/start.log")"
done
for plugin in platforms/libqwayland-generic.so platforms/libqxcb.so; do
    [[ -e $root/usr/lib/x86_64-linux-gnu/qt6/plugins/$plugin ]] || fail "no Qt plugin $plugin"
done
# Liberation 2 is fonts-liberation2 in Debian 12 and fonts-liberation in Debian 13.
[[ -e $root/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf ||
    -e $root/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf ]] ||
    fail "Liberation Sans Bold is not installed"

in_root dpkg -L array-elements | sort >"$work/list"
in_root apt-get remove -y -q array-elements >>"$work/apt.log" 2>&1
while read -r path; do
    [[ -f $root$path || -L $root$path ]] && fail "left behind after remove: $path"
done <"$work/list"

# Once more with its dependencies already there, so that only the package itself comes and goes.
snapshot >"$work/before"
in_root apt-get install -y -q "$package" >"$work/reinstall.log" 2>&1
grep '^Processing triggers' "$work/reinstall.log" || true
snapshot >"$work/installed"
comm -13 "$work/before" "$work/installed" >"$work/added"
# Debian's own triggers on the icon and application folders may rebuild their caches; they are
# theirs, and the same triggers remove or rebuild them when the package goes.
comm -23 "$work/added" "$work/list" |
    grep -vx '/usr/share/icons/hicolor/icon-theme.cache\|/usr/share/applications/mimeinfo.cache' \
        >"$work/unlisted" || true
for cache in /usr/share/icons/hicolor/icon-theme.cache /usr/share/applications/mimeinfo.cache; do
    grep -qx "$cache" "$work/added" &&
        echo "made by a trigger: $cache ($(in_root dpkg-query -S "$(dirname "$cache")" | tr '\n' ' '))"
done
[[ ! -s $work/unlisted ]] || fail "installing made files outside the package's list: $(cat "$work/unlisted")"
in_root apt-get remove -y -q array-elements >>"$work/apt.log" 2>&1
snapshot >"$work/after"
diff "$work/before" "$work/after" >"$work/left" || fail "remove did not restore the root: $(cat "$work/left")"
in_root dpkg-query -W -f='${Status}' array-elements 2>/dev/null | grep -q 'install ok installed' &&
    fail "dpkg still has the package installed"

echo "install added $(comm -12 "$work/added" "$work/list" | wc -l) paths of dpkg -L and" \
    "$(comm -23 "$work/added" "$work/list" | wc -l) trigger caches; remove took them all away"

# The release's own judges, installed only now that the root's snapshots are taken: lintian with
# every tag it has, and the AppStream validator on the metainfo as installed.
in_root apt-get install -y -q --no-install-recommends lintian appstream >"$work/judges.log" 2>&1 ||
    { tail -n 30 "$work/judges.log"; exit 1; }
in_root lintian --version
in_root lintian --info --display-info --pedantic --tag-display-limit 0 "$package" >"$work/lintian.log" 2>&1 ||
    true
cat "$work/lintian.log"
grep -q '^E: ' "$work/lintian.log" && fail "lintian found errors"
grep -q '^W: ' "$work/lintian.log" && fail "lintian found warnings"
# Its hardening tags are only informational, but the program is built to have none of them.
grep -q ' hardening-' "$work/lintian.log" && fail "lintian finds the program not hardened"
in_root dpkg-deb --extract "$package" /tmp/extracted
in_root sh -c 'appstreamcli validate --no-net --strict /tmp/extracted/usr/share/metainfo/*.metainfo.xml' ||
    fail "appstreamcli validate --strict failed"

[[ $failed == 0 ]] && echo "clean $release_name: installs, starts and removes without a trace; lintian and appstreamcli pass"
exit $failed
