#!/usr/bin/env bash
# Inside a throwaway system (scripts/throwaway-system.sh), as root: installs
# tesmcon alone, tesmwin alone and tesm with the two from the package files
# in DEB_DIR, each time checking what came with it, and removes them as the
# README tells its reader to (the README of the source the script is in).
# Usage: scripts/package-install-test.sh DEB_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
debs=$1
work=$(mktemp -d)

script_name="package install test"
# shellcheck source=common.sh
. "$root/scripts/common.sh"

version=$(dpkg-deb -f "$debs"/tesm_*_all.deb Version)
deb() { ls "$debs/${1}_${version}_"*.deb; }
apt_get() { "$root/scripts/apt-get.sh" "$@" >"$work/apt.log" 2>&1 || fail "apt-get $*: $(cat "$work/apt.log")"; }
apt_get update

installed=()
install_packages() {
    apt_get install "$@"
    installed=("${@##*/}")
    installed=("${installed[@]%%_*}")
}
# Removes what is installed as the README tells its reader to: with the first
# of its `apt-get remove` lines that names every installed package, taken as
# it stands.
remove_as_the_readme_says() {
    local line names package named
    while read -r line; do
        read -ra names <<<"${line#apt-get remove }"
        named=1
        for package in "${installed[@]}"; do
            [[ " ${names[*]} " == *" $package "* ]] || named=0
        done
        ((named)) || continue
        "$root/scripts/apt-get.sh" remove "${names[@]}" >"$work/apt.log" 2>&1 \
            || fail "the README's \"$line\" with ${installed[*]} installed: $(cat "$work/apt.log")"
        installed=()
        return
    done < <(grep -o '^apt-get remove [a-z ]*' "$root/README.md")
    fail "the README has no removal line for ${installed[*]}"
}

install_packages "$(deb tesmcon)"
[[ -x /usr/bin/tesmcon && ! -e /usr/bin/tesmwin ]] || fail "tesmcon alone did not install /usr/bin/tesmcon alone"
! dpkg-query -W 'libqt6*' 'fonts-*' >/dev/null 2>&1 || fail "tesmcon brought Qt or a font: $(dpkg-query -W 'libqt6*' 'fonts-*' 2>/dev/null)"
remove_as_the_readme_says
[ ! -e /usr/bin/tesmcon ] || fail "/usr/bin/tesmcon is still there after tesmcon was removed"
echo "tesmcon alone: installed without Qt or a font, removed by the README's line"

install_packages "$(deb tesmwin)"
[[ -x /usr/bin/tesmwin && ! -e /usr/bin/tesmcon ]] || fail "tesmwin alone did not install /usr/bin/tesmwin alone"
remove_as_the_readme_says
[ ! -e /usr/bin/tesmwin ] || fail "/usr/bin/tesmwin is still there after tesmwin was removed"
echo "tesmwin alone: installed, removed by the README's line"

install_packages "$(deb tesm)" "$(deb tesmcon)" "$(deb tesmwin)"
[[ -x /usr/bin/tesmcon && -x /usr/bin/tesmwin ]] || fail "tesm did not bring both programs"
# Each package's documentation folder holds the README for its user.
for package in "${installed[@]}"; do
    readme=/usr/share/doc/$package/README.md.gz
    if ! zgrep -q '^## tesmcon, the console maker' "$readme" || zgrep -q 'HACKING' "$readme"; then
        fail "$readme is missing, lacks the programs' use or points to HACKING.md"
    fi
done
remove_as_the_readme_says
[[ ! -e /usr/bin/tesmcon && ! -e /usr/bin/tesmwin ]] || fail "a program is still there after the removal"
echo "tesm with its two: installed, each README the user's, removed by the README's line"
