#!/usr/bin/env bash
# Makes the packaged build (scripts/package-build.sh) and checks its Debian
# packages (linters, Depends, hardening, icons; piuparts, autopkgtest and
# each installed alone, in throwaway Debian 12 systems) and a console-only
# Windows ZIP; the checks: HACKING.md. Run as root (the throwaway systems
# need it); the host's installed packages stay as they were, which it checks.
# With --tools, it only installs the tools it needs.
# Usage: scripts/package-test.sh [--tools | BUILD_DIR]   (default build-deb/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tools_only=no
[ "${1:-}" != --tools ] || { tools_only=yes; shift; }
build=$(realpath -m "${1:-$root/build-deb}")

script_name="package test"
# shellcheck source=common.sh
. "$root/scripts/common.sh"

[ "$(id -u)" -eq 0 ] || fail "must run as root: the throwaway systems need it"
if grep -qs '^BUILD_TESTING:BOOL=ON' "$build/CMakeCache.txt"; then
    fail "$build is a test build; the packages need a folder of their own (default build-deb/)"
fi
"$root/scripts/need-packages.sh" project packaging windows
[ $tools_only = no ] || exit 0
# The host's tesm packages (and autopkgtest's on a run on the host itself),
# as they were at the end: others on the machine may install other packages
# meanwhile.
host_packages() {
    dpkg-query -W -f='${db:Status-Abbrev} ${binary:Package} ${Version}\n' 'tesm*' autopkgtest-satdep 2>/dev/null || true
}
host_before=$(host_packages)

# debian/copyright states the licence of LICENSE, word for word.
expat=$(sed -n '/^License: Expat$/,/^$/{/^ /p}' "$root/debian/copyright" | sed 's/^ //; s/^\.$//')
[ "$expat" = "$(sed -n '/^Permission/,$p' "$root/LICENSE")" ] || fail "debian/copyright's Expat terms are not LICENSE's"
grep -qx "Copyright: $(sed -n 's/^Copyright (c) //p' "$root/LICENSE")" "$root/debian/copyright" \
    || fail "debian/copyright's holders are not LICENSE's"
echo "debian/copyright: LICENSE's holders and terms"

work=$(mktemp -d)
# Never into what a piuparts left mounted.
trap 'rm -rf --one-file-system "$work"' EXIT

"$root/scripts/package-build.sh" "$build" >/dev/null
upstream=$("$root/scripts/project-version.sh")
declare -A deb
for package in tesmcon tesmwin tesm; do
    deb[$package]=$(ls "$build/${package}_${upstream}-"*.deb) || fail "no $package package of version $upstream"
done
version=$(dpkg-deb -f "${deb[tesm]}" Version)  # upstream-revision

# Dependencies: the console maker brings in no Qt and no font.
depends() { dpkg-deb -f "${deb[$1]}" Depends; }
! grep -qiE 'qt|font' <<<"$(depends tesmcon)" || fail "tesmcon depends on the window's libraries: $(depends tesmcon)"
for needed in libqt6widgets6 fonts-ipafont-gothic; do
    grep -q "\\b$needed\\b" <<<"$(depends tesmwin)" || fail "tesmwin's Depends lack $needed: $(depends tesmwin)"
done
# tesm: the two of its own source version, binNMUs of them included.
[ "$(depends tesm)" = "tesmcon (<< $version.1~), tesmcon (>= $version), tesmwin (<< $version.1~), tesmwin (>= $version)" ] \
    || fail "tesm's Depends: $(depends tesm)"
# Qt's translations of the window's dialogs and its Wayland platform: wanted, not needed.
[ "$(dpkg-deb -f "${deb[tesmwin]}" Recommends)" = "qt6-translations-l10n, qt6-wayland" ] \
    || fail "tesmwin's Recommends: $(dpkg-deb -f "${deb[tesmwin]}" Recommends)"
for package in tesmcon tesmwin tesm; do echo "$package: Depends: $(depends $package)"; done

lint=$(lintian --pedantic -I "$build/tesm_$version.dsc" "$build/tesm_${version}_source.changes" "${deb[@]}" 2>/dev/null) \
    || fail "lintian: $lint"
[ -z "$lint" ] || fail "lintian --pedantic: $lint"
echo "lintian --pedantic: nothing to report"

# The files as the packages hold them.
for package in tesmcon tesmwin; do
    dpkg-deb -x "${deb[$package]}" "$work/files"
done
files=$work/files/usr

# Linters on the packaged files: any message at all is a failure.
lint=$(desktop-file-validate "$files/share/applications/tesmwin.desktop" 2>&1) || fail "desktop entry: $lint"
[ -z "$lint" ] || fail "desktop entry: $lint"
for page in "$files"/share/man/man1/*.1.gz; do
    lint=$(zcat "$page" | mandoc -T lint -W style 2>&1) || fail "$(basename "$page"): $lint"
    [ -z "$lint" ] || fail "$(basename "$page"): $lint"
done
echo "desktop entry and man pages: lint clean"

# Hardening: lintian (above) reports a program that is no PIE or lacks RELRO,
# bind-now or fortified calls (tesmcon's override in debian/ says why it has
# none to fortify); the stack protector no Debian linter reads.
for program in tesmcon tesmwin; do
    # (Read whole before it is searched: grep -q would cut readelf off.)
    grep -q '__stack_chk_fail' <<<"$(readelf --dyn-syms -W "$files/bin/$program")" \
        || fail "$program has no stack protector"
done
echo "tesmcon, tesmwin: lintian's hardening checks, and the stack protector"

# Icons: every size as a PNG of that size, the SVG, and at 32 pixels the
# very picture of the window's MAINICON.
icons=$files/share/icons/hicolor
for size in 16 24 32 48 64 128 256; do
    file -b "$icons/${size}x$size/apps/tesmwin.png" | grep -q "^PNG image data, $size x $size," \
        || fail "no ${size}x$size PNG icon"
done
grep -q '<svg' "$icons/scalable/apps/tesmwin.svg" || fail "no scalable icon"
differing=$(compare -metric AE "$icons/32x32/apps/tesmwin.png" "$build"/tesm-*/obj-*/window/MAINICON.xpm null: 2>&1) || true
[ "$differing" = 0 ] || fail "the 32x32 icon differs from MAINICON in $differing pixels"
appstreamcli validate --no-net "$files/share/metainfo/org.tesm.tesmwin.metainfo.xml" >/dev/null \
    || fail "metainfo: $(appstreamcli validate --no-net "$files/share/metainfo/org.tesm.tesmwin.metainfo.xml")"
echo "icons at every size, the 32-pixel one MAINICON; metainfo valid"

# The packages in throwaway Debian 12 systems, never on the host, side by
# side: piuparts installs and purges tesmcon alone, tesmwin alone and the
# three together, and upgrades the single tesm 0.10 package of before to the
# three; autopkgtest runs debian/tests; scripts/package-install-test.sh
# installs each as the README says and removes it by the README's lines.
system=$("$root/scripts/throwaway-system.sh" base)
dpkg-source --no-check -x "$build/tesm_$version.dsc" "$work/source" >/dev/null
piuparts_in_system() {  # LOG PIUPARTS_ARGUMENT...
    local log=$1
    shift
    # The folder that the system's apt-utils makes for debconf at the first
    # install is the system's, not the package's.
    piuparts --basetgz="$system" --distribution=bookworm --keep-sources-list \
        --ignore=/var/cache/debconf/tmp.ci/ --tmpdir="$work" --log-file="$log" "$@" >/dev/null 2>&1
}
# tesm as the last commit with the single package (made by CPack) built it,
# kept beside the throwaway system; from the history of the source's checkout
# or of TESM_HISTORY (the release's), none without one.
old_single_package() {
    local commit=f6a06bb3ef771116aefcdddd3e60e8fb3538fb29 old new history=${TESM_HISTORY:-$root}
    old=$(dirname "$system")/tesm-single-package-${commit:0:12}
    if [ ! -f "$old/Packages" ]; then
        git -C "$history" cat-file -e "$commit^{commit}" 2>/dev/null || return 0
        new=$(mktemp -d -p "$(dirname "$system")")
        mkdir "$new/source" "$new/repository"
        # (Each step checked: no errexit in a function called before ||.)
        { git -C "$history" archive "$commit" | tar -x -C "$new/source" \
            && cmake -S "$new/source" -B "$new/build" -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null \
            && cmake --build "$new/build" -j"${JOBS:-$(nproc)}" >/dev/null \
            && (cd "$new/build" && cpack -G DEB >"$new/cpack.log" 2>&1) \
            && mv "$new"/build/tesm_*.deb "$new/repository/" \
            && (cd "$new/repository" && dpkg-scanpackages . >Packages 2>/dev/null); } \
            || { rm -rf "$new"; return 1; }
        # A run beside this one may have put its own in place first: kept.
        mv -T "$new/repository" "$old" 2>/dev/null || true
        rm -rf "$new"
    fi
    echo "$old"
}
old=$(old_single_package) || fail "the single tesm package of before could not be built"
# A copy of the run's own: piuparts stops whatever it finds using a folder
# it bind-mounts, so a shared one would stop another run's apt reading it.
if [ -n "$old" ]; then
    cp -r "$old" "$work/tesm-before"
    old=$work/tesm-before
fi
# piuparts adds the old package's folder to the system's sources, as a
# script of its own, before it reads them.
mkdir "$work/piuparts-scripts"
if [ -n "$old" ]; then
    printf '#!/bin/sh\necho "deb [trusted=yes] file://%s ./" >/etc/apt/sources.list.d/tesm-before.list\n' "$old" \
        >"$work/piuparts-scripts/post_chroot_unpack_tesm_before"
    chmod +x "$work/piuparts-scripts/post_chroot_unpack_tesm_before"
fi
check_piuparts_tesmcon() { piuparts_in_system "$work/piuparts_tesmcon.log" --no-upgrade-test "${deb[tesmcon]}"; }
check_piuparts_tesmwin() { piuparts_in_system "$work/piuparts_tesmwin.log" --no-upgrade-test "${deb[tesmwin]}"; }
check_piuparts_tesm() {
    piuparts_in_system "$work/piuparts_tesm.log" --no-upgrade-test "${deb[tesm]}" "${deb[tesmcon]}" "${deb[tesmwin]}"
}
# The upgrade in a system of its own, beside the install and purge of the three.
check_piuparts_upgrade() {
    piuparts_in_system "$work/piuparts_upgrade.log" --no-install-purge-test --bindmount="$old" \
        --scriptsdir="$work/piuparts-scripts" "${deb[tesm]}" "${deb[tesmcon]}" "${deb[tesmwin]}"
}
check_autopkgtest() {
    # shellcheck disable=SC2016 # $SYSTEM is the throwaway system's, set by it
    "$root/scripts/throwaway-system.sh" run -- sh -c \
        'autopkgtest --setup-commands="apt-get -q update" "$@" -- chroot "$SYSTEM"' autopkgtest \
        "${deb[tesmcon]}" "${deb[tesmwin]}" "$work/source/"
}
check_install() {
    # shellcheck disable=SC2016
    "$root/scripts/throwaway-system.sh" run --bind "$work/source" /tesm/source --bind "$build" /tesm/debs -- \
        bash -c '. "$0/scripts/common.sh"; in_system "$SYSTEM" /tesm/source/scripts/package-install-test.sh /tesm/debs' \
        "$root"
}
checks=(piuparts_tesmcon piuparts_tesmwin piuparts_tesm autopkgtest install)
[ -z "$old" ] || checks+=(piuparts_upgrade)
declare -A running
started=$SECONDS
for check in "${checks[@]}"; do
    "check_$check" >"$work/$check.out" 2>&1 &
    running[$check]=$!
done
failed=()
for check in "${!running[@]}"; do
    wait "${running[$check]}" || failed+=("$check")
done
for check in "${failed[@]}"; do
    echo "== $check failed:" >&2
    tail -n 30 "$work/$check.out" "$work/$check.log" >&2 2>/dev/null || true
done
((${#failed[@]} == 0)) || fail "in the throwaway systems: ${failed[*]}"
echo "in the throwaway systems, side by side: $((SECONDS - started)) s"
[ -z "$old" ] || grep -q 'PASS: Installation, upgrade and purging tests' "$work/piuparts_upgrade.log" \
    || fail "piuparts did not test the upgrade from the single tesm package"
echo "piuparts: tesmcon, tesmwin and the three installed and purged$([ -z "$old" ] || echo ", tesm 0.10's single package upgraded to the three")"
[ -n "$old" ] || echo "piuparts: no upgrade from the single tesm package: no git history to build it from"
echo "autopkgtest: passed $(awk '/^[a-z-]+ +PASS/ { print $1 }' "$work/autopkgtest.out" | sort -u | xargs)"
sed -n 's/^/in a throwaway system: /p' "$work/install.out"

# A console-only Windows build: configured, built, packed.
windows=$build/windows-console
rm -rf "$windows"
"$root/scripts/windows-zip.sh" i686 "$windows" --preset windows-i686-console >/dev/null
# The manifest (as invoker, from Vista on) and the version, in the program's resources.
exe=$windows/console/tesmcon.exe
if ! grep -qa 'level="asInvoker"' "$exe" || ! grep -qa '{e2011457-1546-43c5-a5fe-008deee3d3f0}' "$exe"; then
    fail "tesmcon.exe has no manifest of its own"
fi
grep -qx 'tesmcon.exe' <<<"$(i686-w64-mingw32-strings -el "$exe")" || fail "tesmcon.exe has no version resource"
echo "console-only Windows build: tesmcon.exe with its manifest and version"

[ "$(host_packages)" = "$host_before" ] \
    || fail "the host's installed packages changed: $(diff <(echo "$host_before") <(host_packages))"
echo "the host's tesm packages: as they were"
