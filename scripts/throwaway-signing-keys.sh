#!/usr/bin/env bash
# Makes signing keys for a test release into FOLDER, valid for a day and
# trusted by nobody: an OpenPGP key (openpgp-secret.asc, for
# TESM_OPENPGP_KEY; openpgp-public.pgp, the keyring gpgv and sqv check
# with) and a self-signed code-signing certificate (authenticode-cert.pem,
# authenticode-key.pem, for TESM_AUTHENTICODE_CERT and _KEY).
# Usage: scripts/throwaway-signing-keys.sh FOLDER
set -euo pipefail
umask 077
[ $# -eq 1 ] || { echo "usage: $0 FOLDER" >&2; exit 2; }
keys=$1
mkdir -p "$keys/gnupg"
export GNUPGHOME=$keys/gnupg
trap 'gpgconf --kill gpg-agent' EXIT
gpg --batch --quiet --passphrase '' \
    --quick-generate-key "tesm throwaway release key <tesm@example.org>" ed25519 sign 1d 2>/dev/null
gpg --batch --armor --export-secret-keys >"$keys/openpgp-secret.asc"
gpg --batch --export >"$keys/openpgp-public.pgp"
openssl req -x509 -newkey rsa:3072 -nodes -days 1 -subj "/CN=tesm throwaway code signing" \
    -addext keyUsage=critical,digitalSignature -addext extendedKeyUsage=codeSigning \
    -keyout "$keys/authenticode-key.pem" -out "$keys/authenticode-cert.pem" 2>/dev/null
