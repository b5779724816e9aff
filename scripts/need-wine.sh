#!/usr/bin/env bash
# Installs wine with its 32-bit part when missing, and the packages named
# beside it, through scripts/need-packages.sh (as root; otherwise prints what
# to run and fails). wine32 comes from the i386 architecture, which this
# enables first.
# Usage: scripts/need-wine.sh [PACKAGE...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "wine32 comes from the i386 architecture. Enable it, as root, with:" >&2
        echo "  dpkg --add-architecture i386" >&2
        exit 1
    fi
    dpkg --add-architecture i386
fi
"$root/scripts/need-packages.sh" wine wine64 wine32:i386 "$@"
