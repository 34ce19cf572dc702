#!/usr/bin/env bash
# Makes throwaway signing keys for the release's tests, in a folder of their own: a test CA and
# a code-signing certificate it issued (with its key, as a PKCS#12 file behind a password in a
# file), and a GnuPG home with one signing key and no passphrase. Writes DIR/env, the release
# variables that sign with them (RELEASE_CA_FILE is the CA, for osslsigncode to check against).
# Nothing here is ever a release's key: each run makes new ones.
# Usage: make-test-keys.sh DIR
set -euo pipefail
dir=$(realpath -m "$1")
mkdir -p "$dir"
cd "$dir"
openssl req -x509 -newkey rsa:3072 -nodes -keyout ca.key -out ca.pem -days 30 \
    -subj "/CN=array-elements test CA" -addext basicConstraints=critical,CA:true \
    -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null
openssl req -newkey rsa:3072 -nodes -keyout signer.key -out signer.csr \
    -subj "/O=array-elements tests/CN=array-elements test signer" 2>/dev/null
printf 'basicConstraints=critical,CA:false\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' >signer.ext
openssl x509 -req -in signer.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 30 \
    -extfile signer.ext -out signer.pem 2>/dev/null
openssl rand -hex 16 >password
openssl pkcs12 -export -inkey signer.key -in signer.pem -certfile ca.pem -out signer.p12 \
    -passout file:password
rm signer.key signer.csr
mkdir -m 700 gnupg
gpg --homedir gnupg --batch --quiet --passphrase '' \
    --quick-gen-key "array-elements test release key <release-test@example.org>" ed25519 sign 30d 2>/dev/null
fingerprint=$(gpg --homedir gnupg --batch --no-auto-check-trustdb --with-colons --list-secret-keys | awk -F: '$1 == "fpr" { print $10; exit }')
cat >env <<END
RELEASE_GNUPGHOME=$dir/gnupg
RELEASE_GPG_KEY=$fingerprint
RELEASE_AUTHENTICODE_P12=$dir/signer.p12
RELEASE_AUTHENTICODE_PASSWORD_FILE=$dir/password
RELEASE_CA_FILE=$dir/ca.pem
END
