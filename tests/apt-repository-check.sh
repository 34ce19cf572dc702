#!/usr/bin/env bash
# A school's computer kept current by apt: the release's package in an apt repository made by
# scripts/apt-repository.sh, signed by a throwaway key made here, served from 127.0.0.1 over
# plain HTTP, and the administrator's two lines (docs/release.md) typed as they are. apt-get
# install brings the package with the key given by signed-by; a newer version put into the
# repository comes with apt-get upgrade; a Release changed by one byte, and a package changed by
# one byte, are refused, and the installed version stays.
# Two ways to run apt:
#   default           apt and dpkg of this machine on a root of their own (apt's Dir, dpkg's
#                     --root), the package's dependencies standing in as installed: no chroot
#                     and no download, seconds; what scripts/reproducibility-check.sh runs
#   --fresh SUITE     in a fresh minimal Debian root of SUITE (bookworm or trixie), made once
#                     by debootstrap from Debian's mirror and kept as a tarball in
#                     /var/tmp/array-elements-apt-roots/, the dependencies installed from the
#                     mirror: minutes, as root
# Usage: apt-repository-check.sh PACKAGE.deb [--fresh SUITE [MIRROR]]
set -euo pipefail
source "$(dirname "$0")/check-common.sh"
project_root=$(cd "$(dirname "$0")/.." && pwd)
deb=$(realpath "$1")
mode=private suite=
if [[ ${2:-} == --fresh ]]; then
    mode=fresh suite=$3
    mirror=${4:-$(awk '/^URIs:/ { print $2; exit }' /etc/apt/sources.list.d/debian.sources 2>/dev/null)}
    mirror=${mirror:-http://deb.debian.org/debian}
fi
# A root of the other release gets the package under that release's name (to try apt there
# with a package of this release, where only that one was made).
declare -A release_of=([bookworm]=debian12 [trixie]=debian13)
if [[ $mode == fresh && $(basename "$deb") != *_${release_of[$suite]}_* ]]; then
    echo "(the package $(basename "$deb") stands in for ${release_of[$suite]}'s)"
    cp "$deb" "$work/$(basename "$deb" | sed -E "s/_debian[0-9]+_/_${release_of[$suite]}_/")"
    deb=$work/$(basename "$deb" | sed -E "s/_debian[0-9]+_/_${release_of[$suite]}_/")
fi
version=$(dpkg-deb --field "$deb" Version)
newer=$version+upgrade1
release=$(basename "$deb" | sed -nE 's/^array-elements_[^_]+_(debian[0-9]+)_.*/\1/p')
[[ -n $release ]] || { echo "$(basename "$deb") names no Debian release"; exit 2; }
arch=$(dpkg-deb --field "$deb" Architecture)

# The repository's key, as the maintainer's would be.
export RELEASE_GNUPGHOME=$work/gnupg
mkdir -m 700 "$RELEASE_GNUPGHOME"
gpg --homedir "$RELEASE_GNUPGHOME" --batch --quiet --passphrase '' \
    --quick-gen-key "array-elements apt test <apt-test@example.org>" ed25519 sign 1d 2>/dev/null
RELEASE_GPG_KEY=$(gpg --homedir "$RELEASE_GNUPGHOME" --no-auto-check-trustdb --with-colons --list-secret-keys |
    awk -F: '$1 == "fpr" { print $10; exit }')
export RELEASE_GPG_KEY
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(date +%s)}

# repository NAME PACKAGE...: a signed repository in $work/NAME.
repository() {
    local name=$1
    shift
    "$project_root/scripts/apt-repository.sh" "$work/$name" "$@"
}
# The newer version: the same package under a higher version.
mkdir "$work/newer"
dpkg-deb --raw-extract "$deb" "$work/newer/tree"
sed -i "s/^Version: .*/Version: $newer/" "$work/newer/tree/DEBIAN/control"
newer_deb=$work/newer/array-elements_${newer}_${release}_${arch}.deb
dpkg-deb --root-owner-group --build "$work/newer/tree" "$newer_deb" >/dev/null
repository old "$deb"
repository new "$newer_deb"
# flip FILE OFFSET: one byte of FILE changed, its size the same.
flip() {
    python3 -c 'import sys; p, o = sys.argv[1], int(sys.argv[2]); b = bytearray(open(p, "rb").read()); b[o] ^= 0x20; open(p, "wb").write(b)' "$1" "$2"
}
cp -a "$work/new" "$work/bad-release"
suite_dir=$(echo "$work/bad-release/dists"/*)
# A letter of the signed text, not of the signature's armour: the suite's name.
offset=$(grep --byte-offset --only-matching 'Codename: [a-z]' "$suite_dir/InRelease" | sed -n 1p | cut -d: -f1)
flip "$suite_dir/InRelease" $((offset + 10))
flip "$suite_dir/Release" $(($(grep --byte-offset --only-matching 'Codename: [a-z]' "$suite_dir/Release" | cut -d: -f1) + 10))
cp -a "$work/new" "$work/bad-package"
pooled=$(echo "$work/bad-package/pool/main"/*/*.deb)
flip "$pooled" $(($(stat -c %s "$pooled") / 2))

# The server sends what $work/served points to, which each step points elsewhere.
ln -s old "$work/served"
coproc server {
    exec python3 -u -c '
import functools, http.server, sys

# Each step serves other files, but made within the same second: no "not modified" from their
# times.
class Handler(http.server.SimpleHTTPRequestHandler):
    def send_head(self):
        del self.headers["If-Modified-Since"]
        return super().send_head()

    def log_message(self, *arguments):
        pass

server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                         functools.partial(Handler, directory=sys.argv[1]))
print(server.server_address[1], flush=True)
server.serve_forever()' "$work/served"
}
read -r port <&"${server[0]}"
trap 'kill $server_PID 2>/dev/null; rm -rf "$work"' EXIT
url=http://127.0.0.1:$port
serve() { ln -sfn "$1" "$work/served"; }

root=$work/root
if [[ $mode == fresh ]]; then
    cache=/var/tmp/array-elements-apt-roots
    base=$cache/$suite-minbase.tar
    if [[ ! -f $base ]]; then
        mkdir -p "$cache"
        debootstrap --variant=minbase "$suite" "$cache/$suite.new" "$mirror" >"$cache/$suite.log" 2>&1 ||
            { tail -n 20 "$cache/$suite.log"; exit 1; }
        tar -C "$cache/$suite.new" -cf "$base.new" . && mv "$base.new" "$base" && rm -rf "$cache/$suite.new"
    fi
    mkdir "$root"
    tar -C "$root" -xf "$base"
    # The mirror answers the root's own packages; /proc for apt's methods.
    mount -t proc proc "$root/proc"
    trap 'kill $server_PID 2>/dev/null; umount "$root/proc" 2>/dev/null; rm -rf --one-file-system "$work"' EXIT
    in_root() {
        chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"
    }
    run_apt() { in_root apt-get -q "$@"; }
else
    # apt's and dpkg's state in a root of their own; the package's dependencies stand in as
    # installed, with no files, so that dpkg sets up the package alone.
    mkdir -p "$root"/etc/apt/{apt.conf.d,preferences.d,sources.list.d,trusted.gpg.d} \
        "$root"/var/lib/dpkg/{info,updates,triggers} "$root"/var/lib/apt/lists/partial \
        "$root"/var/cache/apt/archives/partial "$root"/var/log/apt "$root"/usr/share/keyrings
    touch "$root/var/lib/dpkg/available"
    dpkg-deb --field "$deb" Depends | tr ',|' '\n\n' | sed -E 's/^ *//; s/[ (].*//' | sort -u |
        while read -r package; do
            [[ -n $package ]] || continue
            printf 'Package: %s\nStatus: install ok installed\nArchitecture: %s\nVersion: 99:1\nMaintainer: none <none@example.org>\nDescription: stands in for the real package\n\n' \
                "$package" "$arch" >>"$root/var/lib/dpkg/status"
            touch "$root/var/lib/dpkg/info/$package.list"
        done
    cat >"$root/apt.conf" <<END
Dir "$root/";
Dir::State::status "$root/var/lib/dpkg/status";
Dir::Bin::dpkg "/usr/bin/dpkg";
DPkg::Options { "--root=$root"; };
APT::Architecture "$arch";
APT::Sandbox::User "root";
END
    # The codename the two lines read from /etc/os-release.
    mkdir -p "$root/etc"
    printf 'VERSION_CODENAME=%s\n' "$(basename "$(echo "$work/old/dists"/*)")" >"$root/etc/os-release"
    in_root() { "$@"; }
    run_apt() { APT_CONFIG=$root/apt.conf apt-get -q "$@"; }
fi
installed() { in_root dpkg-query --admindir="${root_admindir:-/var/lib/dpkg}" -W -f '${Version}' array-elements 2>/dev/null || true; }
[[ $mode == fresh ]] || root_admindir=$root/var/lib/dpkg

# The administrator's two lines, as docs/release.md gives them, for this server and this root:
# the keyring where signed-by points, and the source of the codename of the root's release.
keyring=/usr/share/keyrings/array-elements-archive-keyring.gpg
cp "$work/old/array-elements-archive-keyring.gpg" "$root$keyring"
prefix=
[[ $mode == fresh ]] || prefix=$root
line="echo \"deb [signed-by=$prefix$keyring] $url \$(. $prefix/etc/os-release && echo \$VERSION_CODENAME) main\" > $prefix/etc/apt/sources.list.d/array-elements.list"
in_root sh -c "$line"
echo "sources: $(cat "$root/etc/apt/sources.list.d/array-elements.list")"

log=$work/apt.log
step() { echo "--- $*" >>"$log"; }
step install
run_apt --error-on=any update >>"$log" 2>&1 || fail "apt-get update failed on the signed repository: $(tail -n 5 "$log")"
run_apt install -y array-elements >>"$log" 2>&1 || fail "apt-get install failed: $(tail -n 5 "$log")"
[[ $(installed) == "$version" ]] || fail "after apt-get install, array-elements is '$(installed)', not $version"
grep -E '^(Get:.*array-elements|Unpacking array-elements|Setting up array-elements)' "$log" | sed 's/^/install: /'

# A Release changed by one byte: apt refuses the signature and keeps what it had.
step bad Release
serve bad-release
if run_apt --error-on=any update >"$work/bad-release.log" 2>&1; then
    fail "apt-get update took a Release changed by one byte"
fi
# gpgv's words (Debian 12's apt), sqv's (Debian 13's).
grep -q -e 'signatures were invalid' -e 'BADSIG' -e 'Message has been manipulated' "$work/bad-release.log" ||
    fail "apt-get update refused the changed Release, but not for its signature: $(cat "$work/bad-release.log")"
run_apt upgrade -y >>"$log" 2>&1 || true
[[ $(installed) == "$version" ]] || fail "a Release changed by one byte upgraded array-elements to $(installed)"
echo "a Release changed by one byte: $(grep -m1 -o -e 'The following signatures were invalid.*' -e 'OpenPGP signature verification failed.*' "$work/bad-release.log")"
cat "$work/bad-release.log" >>"$log"

# A package changed by one byte, under true indexes: apt refuses the download.
step bad package
serve bad-package
run_apt --error-on=any update >>"$log" 2>&1 || fail "apt-get update failed on the true indexes: $(tail -n 5 "$log")"
if run_apt upgrade -y >"$work/bad-package.log" 2>&1; then
    fail "apt-get upgrade installed a package changed by one byte"
fi
grep -q -i 'hash sum mismatch' "$work/bad-package.log" ||
    fail "apt-get upgrade refused the changed package, but not for its hash: $(cat "$work/bad-package.log")"
[[ $(installed) == "$version" ]] || fail "a package changed by one byte became array-elements $(installed)"
echo "a package changed by one byte: $(grep -m1 -i -o 'hash sum mismatch.*' "$work/bad-package.log")"
cat "$work/bad-package.log" >>"$log"
run_apt clean

step upgrade
serve new
run_apt --error-on=any update >>"$log" 2>&1 || fail "apt-get update failed on the newer repository: $(tail -n 5 "$log")"
run_apt upgrade -y >"$work/upgrade.log" 2>&1 || fail "apt-get upgrade failed: $(tail -n 5 "$work/upgrade.log")"
cat "$work/upgrade.log" >>"$log"
[[ $(installed) == "$newer" ]] || fail "after apt-get upgrade, array-elements is '$(installed)', not $newer"
grep -E '^(Get:.*array-elements|Unpacking array-elements|Setting up array-elements)' "$work/upgrade.log" | sed 's/^/upgrade: /'

if ((failed)); then
    echo "--- apt's log:"
    cat "$log"
else
    echo "apt ($mode root${suite:+, $suite}): installed $version from the signed repository, upgraded to $newer, refused a Release and a package changed by one byte"
fi
exit $failed
