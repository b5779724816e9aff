#!/usr/bin/env bash
# Checks the signatures of a release signed with the keys of
# scripts/throwaway-signing-keys.sh in KEYS: SHA256SUMS.asc and the source
# archive's .asc verify with gpgv against the public key, and with sqv
# against the published tesm-signing-key.asc, which must be that key; every tesmcon.exe and tesmwin.exe of the ZIPs and of the
# installers, and each installer, carries an Authenticode signature that
# osslsigncode verifies against the certificate; a copy of a file changed in
# one byte after signing fails each check; and no secret key is in DIST or
# in the LOG files given.
# Usage: scripts/release-signatures-test.sh KEYS DIST [LOG...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
script_name="release signatures"
# shellcheck source=common.sh
. "$root/scripts/common.sh"
(($# >= 2)) || { echo "usage: $0 KEYS DIST [LOG...]" >&2; exit 2; }
keys=$1
dist=$2
shift 2
logs=("$@")
version=$("$root/scripts/project-version.sh")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# gpgv looks for its default keyring in a home of its own.
export GNUPGHOME=$work/gnupg
mkdir -m 700 "$GNUPGHOME"

# A copy of FILE with one byte of its middle changed.
changed_copy() {  # FILE COPY
    python3 -c 'import sys
data = bytearray(open(sys.argv[1], "rb").read())
data[len(data) // 2] ^= 1
open(sys.argv[2], "wb").write(data)' "$1" "$2"
}

# OpenPGP: each signature verified by both tools.
openpgp_verifies() {  # SIGNATURE FILE
    gpgv --keyring "$keys/openpgp-public.pgp" "$1" "$2" >/dev/null 2>&1 \
        && sqv --keyring "$published_key" "$1" "$2" >/dev/null 2>&1
}
# The published public key is the one that signed, and sqv takes it as it is.
published_key=$dist/tesm-signing-key.asc
[ "$(gpg --batch --with-colons --show-keys "$published_key" 2>/dev/null | awk -F: '$1 == "fpr" { print $10; exit }')" \
    = "$(gpg --batch --with-colons --show-keys "$keys/openpgp-public.pgp" | awk -F: '$1 == "fpr" { print $10; exit }')" ] \
    || fail "tesm-signing-key.asc is not the public key of the key that signed"
for signed in SHA256SUMS "tesm-$version.tar.gz"; do
    [ -f "$dist/$signed.asc" ] || fail "$signed.asc is missing"
    grep -q '^-----BEGIN PGP SIGNATURE-----$' "$dist/$signed.asc" || fail "$signed.asc is not ASCII-armoured"
    openpgp_verifies "$dist/$signed.asc" "$dist/$signed" || fail "$signed.asc does not verify $signed"
    changed_copy "$dist/$signed" "$work/$signed"
    ! openpgp_verifies "$dist/$signed.asc" "$work/$signed" || fail "$signed.asc verifies a changed $signed"
done
echo "SHA256SUMS.asc, tesm-$version.tar.gz.asc: verified by gpgv and sqv; a changed byte refused"

# Authenticode: the installers, and the programs in the ZIPs and installers.
authenticode_verifies() {  # FILE
    osslsigncode verify -CAfile "$keys/authenticode-cert.pem" -in "$1" >"$work/verify.log" 2>&1
}
signed=()
for zip in "$dist/tesm-$version-win"*.zip; do
    name=$(basename "$zip" .zip)
    mkdir -p "$work/$name.zip" "$work/$name.msi"
    (cd "$work/$name.zip" && unzip -q "$zip" '*.exe')
    msiextract -C "$work/$name.msi" "$dist/$name.msi" >/dev/null
    signed+=("$dist/$name.msi" "$work/$name.zip"/*.exe)
    while read -r -d '' program; do signed+=("$program"); done \
        < <(find "$work/$name.msi" -name '*.exe' -print0)
done
((${#signed[@]} == 10)) || fail "expected 2 installers and the 8 programs of them and the ZIPs, found ${#signed[@]}"
for file in "${signed[@]}"; do
    authenticode_verifies "$file" || fail "${file#"$work"/} has no valid signature: $(cat "$work/verify.log")"
done
changed_copy "${signed[0]}" "$work/changed.msi"
changed_copy "${signed[1]}" "$work/changed.exe"
for changed in "$work/changed.msi" "$work/changed.exe"; do
    ! authenticode_verifies "$changed" || fail "a changed ${changed##*.} still verifies"
done
echo "Authenticode: ${#signed[@]} installers and programs verified by osslsigncode; a changed byte refused"

# The secret keys: a line from the middle of each, found nowhere.
secret_lines=("$(sed -n 4p "$keys/openpgp-secret.asc")" "$(sed -n 10p "$keys/authenticode-key.pem")")
zcat "$dist/tesm-$version.tar.gz" >"$work/source.tar"
for line in "${secret_lines[@]}"; do
    [ ${#line} -ge 40 ] || fail "the keys' line to look for is too short: $line"
    ! grep -rqaF -- "$line" "$dist" "$work/source.tar" "${logs[@]}" || fail "a secret key is in the release or its log"
done
echo "no secret key in dist/, the source archive or the log"
