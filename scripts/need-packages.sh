#!/usr/bin/env bash
# Installs the missing Debian packages of the named sections of
# scripts/debian-packages.txt, or of every section with --all (as root;
# otherwise prints the commands to run as root and fails). A package of
# another architecture (wine32:i386) has its architecture enabled first.
# With TESM_PACKAGES_SET_UP=1 (the suite, after its set-up installed every
# section) it installs nothing: a missing package fails, named, so that no
# step changes what another step builds with.
# Usage: scripts/need-packages.sh --all | SECTION...
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
list=$root/scripts/debian-packages.txt
(($#)) || { echo "usage: $0 --all | SECTION..." >&2; exit 2; }

# "NAME OPTION" for each package of the sections asked for.
selected=$(awk -v wanted=" $* " '
    /^\s*(#|$)/ { next }
    /^\[.*\]$/ { section = substr($0, 2, length($0) - 2); seen[section] = 1; next }
    wanted == " --all " || index(wanted, " " section " ") { print $1, $2 }
    END { n = split(wanted, names, " "); for (i = 1; i <= n; i++)
              if (names[i] != "--all" && !(names[i] in seen)) { print "unknown section " names[i] > "/dev/stderr"; exit 1 } }
' "$list")

missing=()
missing_without_recommends=()
architectures=()
while read -r package option; do
    [ -n "$package" ] || continue
    [ "$option" != if-no-command ] || ! command -v "$package" >/dev/null || continue
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' && continue
    if [ "$option" = without-recommends ]; then
        missing_without_recommends+=("$package")
    else
        missing+=("$package")
    fi
    if [[ $package == *:* ]] && ! dpkg --print-foreign-architectures | grep -qx "${package#*:}"; then
        architectures+=("${package#*:}")
    fi
done < <(sort -u <<<"$selected")
((${#missing[@]} + ${#missing_without_recommends[@]})) || exit 0

if [ "${TESM_PACKAGES_SET_UP:-}" = 1 ]; then
    echo "Missing Debian packages, which the set-up should have installed (scripts/debian-packages.txt, sections $*):" \
        "${missing[*]} ${missing_without_recommends[*]}" >&2
    exit 1
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "Missing Debian packages. Install them, as root, with:" >&2
    for architecture in "${architectures[@]}"; do
        echo "  dpkg --add-architecture $architecture && apt-get update" >&2
    done
    ((${#missing[@]} == 0)) || echo "  apt-get install ${missing[*]}" >&2
    ((${#missing_without_recommends[@]} == 0)) \
        || echo "  apt-get install --no-install-recommends ${missing_without_recommends[*]}" >&2
    exit 1
fi
echo "Installing the missing Debian packages: ${missing[*]} ${missing_without_recommends[*]}" >&2
# One install at a time: apt-get update waits for no other's lock on the
# package lists.
(
    flock 9
    for architecture in "${architectures[@]}"; do
        dpkg --add-architecture "$architecture"
    done
    "$root/scripts/apt-get.sh" update
    ((${#missing[@]} == 0)) || "$root/scripts/apt-get.sh" install "${missing[@]}" >/dev/null
    ((${#missing_without_recommends[@]} == 0)) \
        || "$root/scripts/apt-get.sh" install --no-install-recommends "${missing_without_recommends[@]}" >/dev/null
) 9>>/run/tesm-need-packages.lock
