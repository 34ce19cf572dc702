#!/usr/bin/env bash
# Shows that a published, signed release is what its commit builds: rebuilds the release of the
# commit checked out with release.sh, unsigned, attaches the published release's signatures to
# the rebuilt files (the Authenticode signature of the .exe before the installer packs it, then
# the installer's; the apt repository's and SHA256SUMS's GnuPG signatures, checked against the
# rebuilt Release and SHA256SUMS by the published keyring), and compares every file with the
# published one, byte for byte. Says which files match and which do not.
# Run it in a checkout of the release's commit, on the Debian release its package was made on.
# RELEASE_CA_FILE names the certificates osslsigncode trusts (Debian's bundle by default).
# Usage: scripts/verify-release.sh PUBLISHED-DIST [--reuse-build]   (the rebuild: build-verify/)
set -euo pipefail
source "$(dirname "$0")/common.sh"
published=$(realpath "$1")
shift
rebuilt=$project_root/build-verify/dist log=$project_root/build-verify/release.log
rm -rf "$project_root/build-verify"
mkdir -p "$project_root/build-verify"
env -u RELEASE_GNUPGHOME -u RELEASE_GPG_KEY -u RELEASE_AUTHENTICODE_P12 \
    -u RELEASE_AUTHENTICODE_PASSWORD_FILE \
    "$project_root/release.sh" --signatures-from "$published" --dist "$rebuilt" "$@" \
    >"$log" 2>&1 || { tail -n 20 "$log"; echo "the rebuild failed: $log"; exit 1; }
grep '^release.sh: the signature' "$log" || true

failed=0
printf '%-100s %s\n' file "published and rebuilt"
while read -r file; do
    if [[ ! -e $rebuilt/$file ]]; then
        printf '%-100s %s\n' "$file" "only published"
        failed=1
    elif cmp -s "$published/$file" "$rebuilt/$file"; then
        printf '%-100s %s\n' "$file" "the same bytes"
    else
        printf '%-100s %s\n' "$file" "DIFFER"
        failed=1
    fi
done < <(cd "$published" && find . -type f -printf '%P\n' | LC_ALL=C sort)
while read -r file; do
    [[ -e $published/$file ]] || { printf '%-100s %s\n' "$file" "only rebuilt"; failed=1; }
done < <(cd "$rebuilt" && find . -type f -printf '%P\n' | LC_ALL=C sort)
if ((failed)); then
    echo "the rebuild of $(git -C "$project_root" rev-parse HEAD) with the published signatures is not the published release"
else
    echo "every published file is the rebuild of $(git -C "$project_root" rev-parse HEAD) with its published signatures, byte for byte"
fi
exit $failed
