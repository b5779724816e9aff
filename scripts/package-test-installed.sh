#!/usr/bin/env bash
# Checks that the package test leaves the installed packages of the system it
# runs on exactly as they were, with tesmcon and tesmwin installed there as
# the README installs them: in a throwaway Debian 12 system
# (scripts/throwaway-system.sh) with the tools of the test and the packages
# of DEB_DIR (default build-deb/, from an earlier package test, or a
# release's dist/) installed, runs scripts/package-test.sh on the last commit
# and compares dpkg -l before and after. The package build there (in a
# throwaway system of its own, inside this one) leaves out its unit tests
# (DEB_BUILD_OPTIONS=nocheck), which the first package test has run. Run as root; it takes several minutes (the tools and build
# dependencies installed from the mirror, the whole package test).
# Usage: scripts/package-test-installed.sh [DEB_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

script_name="package test with tesm installed"
# shellcheck source=common.sh
. "$root/scripts/common.sh"

# Inside the throwaway system, the source at /tesm/source, the packages at /tesm/debs.
if [ "${1:-}" = --inside ]; then
    "$root/scripts/apt-get.sh" update
    "$root/scripts/package-test.sh" --tools >/dev/null
    arch=$(dpkg --print-architecture)
    "$root/scripts/apt-get.sh" install /tesm/debs/tesmcon_*_"$arch".deb /tesm/debs/tesmwin_*_"$arch".deb >/dev/null
    before=$(dpkg -l)
    DEB_BUILD_OPTIONS=nocheck "$root/scripts/package-test.sh" /root/build-deb >/root/package-test.log 2>&1 \
        || fail "the package test failed: $(tail -n 30 /root/package-test.log)"
    [ "$(dpkg -l)" = "$before" ] || fail "dpkg -l changed: $(diff <(echo "$before") <(dpkg -l))"
    echo "with tesmcon and tesmwin installed, the package test passed and left dpkg -l as it was:"
    dpkg -l 'tesm*' | grep '^ii'
    exit 0
fi

[ "$(id -u)" -eq 0 ] || fail "must run as root"
debs=$(realpath "${1:-$root/build-deb}")
arch=$(dpkg --print-architecture)
ls "$debs"/tesmcon_*_"$arch".deb "$debs"/tesmwin_*_"$arch".deb >/dev/null || fail "no tesmcon and tesmwin packages in $debs"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git -C "$root" archive --prefix=source/ HEAD | tar -x -C "$work"
# shellcheck disable=SC2016 # $SYSTEM is the throwaway system's, set by it
"$root/scripts/throwaway-system.sh" run --bind "$work/source" /tesm/source --bind "$debs" /tesm/debs -- \
    bash -c '. "$0/scripts/common.sh"; in_system "$SYSTEM" /tesm/source/scripts/package-test-installed.sh --inside' "$root"
