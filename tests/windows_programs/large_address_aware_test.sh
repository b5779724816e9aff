#!/usr/bin/env bash
# Each program given is a PE file whose COFF header carries
# IMAGE_FILE_LARGE_ADDRESS_AWARE (0x0020), so that 64-bit Windows gives the
# 32-bit process 4 GB of address space.
# Usage: large_address_aware_test.sh PROGRAM.exe...
set -euo pipefail
large_address_aware=0x0020

# The little-endian unsigned number of `count` bytes at `offset`.
number_at() {
    local file=$1 offset=$2 count=$3
    local bytes
    read -ra bytes < <(od -An -v -tu1 -j "$offset" -N "$count" "$file")
    local value=0 i
    for ((i = count - 1; i >= 0; i--)); do
        value=$((value * 256 + bytes[i]))
    done
    echo "$value"
}

status=0
for program in "$@"; do
    header=$(number_at "$program" 60 4)  # e_lfanew: where "PE\0\0" starts
    signature=$(od -An -v -tx1 -j "$header" -N 4 "$program" | tr -d ' \n')
    if [ "$signature" != 50450000 ]; then
        echo "$program: no PE signature at $header" >&2
        status=1
        continue
    fi
    # The COFF header follows the signature; Characteristics is its last field.
    characteristics=$(number_at "$program" $((header + 4 + 18)) 2)
    if ((characteristics & large_address_aware)); then
        printf '%s: large address aware (Characteristics 0x%04x)\n' "$program" "$characteristics"
    else
        printf '%s: not large address aware (Characteristics 0x%04x)\n' "$program" "$characteristics" >&2
        status=1
    fi
done
exit "$status"
