#!/usr/bin/env bash
# Installs the package into a fresh, minimal Debian 12 root as a user would (apt install ./...deb),
# checks that the program and everything it loads at run time came with it, then removes it and
# checks that every file it brought is gone and that installing it made no file outside its own
# list. Needs root, debootstrap and Debian's mirror; takes a minute or two, so it is no CTest test.
# Usage: packaging/check-in-clean-debian.sh PACKAGE.deb [MIRROR]
set -euo pipefail
deb=$(realpath "$1")
mirror=${2:-http://deb.debian.org/debian}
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

debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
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
status=0
in_root mkdir -m 700 /tmp/runtime
in_root timeout 5 env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=/tmp/runtime array-elements \
    2>"$work/start.log" || status=$?
[[ $status == 124 ]] || fail "the program ended with $status on start: $(cat "$work/start.log")"
[[ ! -s $work/start.log ]] || fail "the program warned on start: $(cat "$work/start.log")"
for plugin in platforms/libqwayland-generic.so platforms/libqxcb.so; do
    [[ -e $root/usr/lib/x86_64-linux-gnu/qt6/plugins/$plugin ]] || fail "no Qt plugin $plugin"
done
[[ -e $root/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf ]] ||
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
[[ $failed == 0 ]] && echo "clean Debian 12: installs, starts and removes without a trace"
exit $failed
