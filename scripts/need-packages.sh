#!/usr/bin/env bash
# Installs those of the named Debian packages that are missing (as root;
# otherwise prints the apt-get line and fails). --project names the
# packages of scripts/debian-packages.txt, which building, running and
# testing tesm need. --no-recommends leaves the packages' recommendations out
# (for a tool whose recommendations are many other tools).
# Usage: scripts/need-packages.sh [--no-recommends] [--project] [PACKAGE...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
install_options=()
if [ "${1:-}" = --no-recommends ]; then
    install_options+=(--no-install-recommends)
    shift
fi
packages=("$@")
if [ "${1:-}" = --project ]; then
    mapfile -t packages < <(grep -v -E '^\s*(#|$)' "$root/scripts/debian-packages.txt")
    packages+=("${@:2}")
fi
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
        || missing+=("$package")
done
((${#missing[@]})) || exit 0
if [ "$(id -u)" -ne 0 ]; then
    echo "Missing Debian packages. Install them, as root, with:" >&2
    echo "  apt-get install ${install_options[*]:+${install_options[*]} }${missing[*]}" >&2
    exit 1
fi
echo "Installing the missing Debian packages: ${missing[*]}" >&2
# One install at a time: the suite's two lanes may both be installing, and
# apt-get update waits for no other's lock on the package lists.
(
    flock 9
    "$root/scripts/apt-get.sh" update
    "$root/scripts/apt-get.sh" install "${install_options[@]}" "${missing[@]}" >/dev/null
) 9>>/run/tesm-need-packages.lock
