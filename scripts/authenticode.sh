#!/bin/sh
# Gives FILE, a Windows program or installer, its Authenticode signature when
# the release asks for one. NAME is the signature's name in the folder of
# the release's detached signatures, TESM_AUTHENTICODE_FOLDER:
# - given TESM_AUTHENTICODE_CERT and TESM_AUTHENTICODE_KEY (a PEM certificate
#   chain and its PEM private key), signs FILE with them and writes its
#   detached signature there as NAME.sig;
# - given the folder alone, attaches the signature NAME.sig published with
#   a release, so that an unsigned rebuild of FILE becomes the published
#   file again; fails when the signature is not one of FILE's bytes;
# - given neither, leaves FILE as it is.
# Usage: scripts/authenticode.sh FILE NAME
set -eu
[ $# -eq 2 ] || { echo "usage: $0 FILE NAME" >&2; exit 2; }
[ -n "${TESM_AUTHENTICODE_FOLDER:-}" ] || exit 0
file=$1
signature=$TESM_AUTHENTICODE_FOLDER/$2.sig
root=$(cd "$(dirname "$0")/.." && pwd)
script_name=authenticode
# shellcheck source=common.sh
. "$root/scripts/common.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# osslsigncode prints its checks on standard output; shown only on a failure.
if [ -n "${TESM_AUTHENTICODE_CERT:-}" ]; then
    [ -n "${TESM_AUTHENTICODE_KEY:-}" ] || fail "TESM_AUTHENTICODE_CERT needs TESM_AUTHENTICODE_KEY"
    osslsigncode sign -certs "$TESM_AUTHENTICODE_CERT" -key "$TESM_AUTHENTICODE_KEY" -h sha256 -n tesm \
        -in "$file" -out "$work/signed" >"$work/log" 2>&1 || fail "signing $2: $(cat "$work/log")"
    mkdir -p "$(dirname "$signature")"
    rm -f "$signature"  # osslsigncode writes no file that is there
    osslsigncode extract-signature -in "$work/signed" -out "$signature" >"$work/log" 2>&1 \
        || fail "extracting the signature of $2: $(cat "$work/log")"
else
    [ -f "$signature" ] || fail "no published signature $2.sig in $TESM_AUTHENTICODE_FOLDER"
    # Whether the signature is of these bytes, whoever made it: the signer's
    # own certificates trusted beside the system's (a downloader judges the
    # signer; a rebuild only needs the same file).
    if [ "${file##*.}" = msi ]; then
        cat "$signature" >"$work/signature.der"
    else
        # A program's signature is a WIN_CERTIFICATE: 8 bytes of header.
        tail -c +9 "$signature" >"$work/signature.der"
    fi
    openssl pkcs7 -inform DER -in "$work/signature.der" -print_certs -out "$work/trusted.pem" 2>"$work/log" \
        || fail "$2.sig holds no signature: $(cat "$work/log")"
    cat /etc/ssl/certs/ca-certificates.crt >>"$work/trusted.pem" 2>/dev/null || true
    osslsigncode attach-signature -sigin "$signature" -CAfile "$work/trusted.pem" \
        -in "$file" -out "$work/signed" >"$work/log" 2>&1 \
        || fail "the published signature $2.sig is not of this $2: $(cat "$work/log")"
fi
cat "$work/signed" >"$file"
