#!/usr/bin/env bash
# Checks a Windows ZIP of tesm: it holds exactly the files named, with no
# folder around them, and each .txt file among them has CRLF line ends and
# a UTF-8 byte-order mark, as Notepad of every supported Windows wants.
# Usage: scripts/check-windows-zip.sh ZIP FILE...
set -euo pipefail
zip=$(realpath "$1")
shift

fail() {
    echo "$(basename "$zip"): $*" >&2
    exit 1
}

listed=$(cmake -E tar tf "$zip" | sort | tr '\n' ' ')
expected=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
[ "$listed" = "$expected" ] || fail "holds $listed, expected $expected"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cmake -E tar xf "$zip")
for text in "$work"/*.txt; do
    name=$(basename "$text")
    [ "$(head -c 3 "$text" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "$name has no UTF-8 byte-order mark"
    [ "$(grep -c $'\r$' "$text")" -eq "$(wc -l <"$text")" ] || fail "$name has lines that do not end in CRLF"
done
echo "$(basename "$zip"): $listed; its texts CRLF with a UTF-8 BOM"
