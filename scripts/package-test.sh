#!/usr/bin/env bash
# Makes the packaged build (scripts/package-build.sh) and checks its Debian
# packages (linters, Depends, hardening, icons, each installed alone, run and
# removed) and a console-only Windows ZIP; the checks: HACKING.md. Run as
# root: it installs and removes the packages.
# Usage: scripts/package-test.sh [BUILD_DIR]   (default build-deb/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-deb}")

fail() {
    echo "package test: $*" >&2
    exit 1
}

[ "$(id -u)" -eq 0 ] || fail "must run as root: it installs and removes the tesm packages"
if grep -qs '^BUILD_TESTING:BOOL=ON' "$build/CMakeCache.txt"; then
    fail "$build is a test build; the packages need a folder of their own (default build-deb/)"
fi
"$root/scripts/need-packages.sh" desktop-file-utils mandoc dpkg-dev file lintian appstream \
    librsvg2-bin imagemagick g++-mingw-w64-i686 python3 libsndfile1

# Linters: any message at all is a failure.
lint=$(desktop-file-validate "$root/packaging/tesmwin.desktop" 2>&1) || fail "desktop entry: $lint"
[ -z "$lint" ] || fail "desktop entry: $lint"
echo "desktop entry: lint clean"
# debian/copyright states the licence of LICENSE, word for word.
expat=$(sed -n '/^License: Expat$/,/^$/{/^ /p}' "$root/debian/copyright" | sed 's/^ //; s/^\.$//')
[ "$expat" = "$(sed -n '/^Permission/,$p' "$root/LICENSE")" ] || fail "debian/copyright's Expat terms are not LICENSE's"
grep -qx "Copyright: $(sed -n 's/^Copyright (c) //p' "$root/LICENSE")" "$root/debian/copyright" \
    || fail "debian/copyright's holders are not LICENSE's"
echo "debian/copyright: LICENSE's holders and terms"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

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

lint=$(lintian --pedantic -I "$build/tesm_$version.dsc" "${deb[@]}" 2>/dev/null) || fail "lintian: $lint"
[ -z "$lint" ] || fail "lintian --pedantic: $lint"
echo "lintian --pedantic: nothing to report"

# The files as the packages hold them.
for package in tesmcon tesmwin; do
    dpkg-deb -x "${deb[$package]}" "$work/files"
done
files=$work/files/usr
# The man pages as configured from packaging/*.1.in and packed.
for page in "$files"/share/man/man1/*.1.gz; do
    lint=$(zcat "$page" | mandoc -T lint -W style 2>&1) || fail "$(basename "$page"): $lint"
    [ -z "$lint" ] || fail "$(basename "$page"): $lint"
done
echo "man pages: lint clean"

# Hardening, read off the packaged programs.
# (Each read whole before it is searched: grep -q would cut readelf off.)
for program in tesmcon tesmwin; do
    binary=$files/bin/$program
    read_elf() { readelf "$@" "$binary"; }
    grep -q 'Type:.*DYN' <<<"$(read_elf -h)" || fail "$program is not position-independent"
    dynamic=$(read_elf -d)
    grep -q '(FLAGS).*BIND_NOW' <<<"$dynamic" || fail "$program is not linked with -z now"
    grep -q '(FLAGS_1).*PIE' <<<"$dynamic" || fail "$program is not a PIE"
    grep -q GNU_RELRO <<<"$(read_elf -lW)" || fail "$program has no RELRO segment"
    grep -q '__stack_chk_fail' <<<"$(read_elf --dyn-syms -W)" || fail "$program has no stack protector"
done
# tesmwin prints with a format (fprintf), which _FORTIFY_SOURCE checks;
# tesmcon makes no call whose size is unknown when it is compiled
# (packaging/tesmcon.lintian-overrides).
grep -q '__fprintf_chk' <<<"$(readelf --dyn-syms -W "$files/bin/tesmwin")" || fail "tesmwin's fprintf is not fortified"
echo "tesmcon, tesmwin: PIE, RELRO, bind-now, stack protector; tesmwin's calls fortified"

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

# Each package on its own: installed, run, removed.
installed=()
remove_packages() {
    ((${#installed[@]})) && "$root/scripts/apt-get.sh" remove "${installed[@]}" >/dev/null
    installed=()
}
trap 'remove_packages; rm -rf "$work"' EXIT
install_packages() {
    "$root/scripts/apt-get.sh" install "$@" >"$work/apt.log" 2>&1 \
        || fail "apt-get install $*: $(cat "$work/apt.log")"
}
# Removes what is installed as the README tells its reader to: with the first
# of its `apt-get remove` lines that names every installed package,
# taken as it stands.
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

install_packages "${deb[tesmcon]}"
installed=(tesmcon)
[ ! -e /usr/bin/tesmwin ] || fail "tesmcon alone installed /usr/bin/tesmwin"
# The installed program's own test, as autopkgtest runs it.
AUTOPKGTEST_TMP=$(mktemp -d -p "$work") "$root/debian/tests/tesmcon-writes-file" >/dev/null \
    || fail "debian/tests/tesmcon-writes-file failed"
remove_as_the_readme_says
[ ! -e /usr/bin/tesmcon ] || fail "/usr/bin/tesmcon is still there after tesmcon was removed"
echo "tesmcon alone: installed, wrote a correct 44144-byte file, removed by the README's line"

install_packages "${deb[tesmwin]}"
installed=(tesmwin)
[ ! -e /usr/bin/tesmcon ] || fail "tesmwin alone installed /usr/bin/tesmcon"
# Without a display the installed window says so: it starts, its libraries found.
AUTOPKGTEST_TMP=$(mktemp -d -p "$work") "$root/debian/tests/tesmwin-without-display" >/dev/null \
    || fail "debian/tests/tesmwin-without-display failed"
remove_as_the_readme_says
[ ! -e /usr/bin/tesmwin ] || fail "/usr/bin/tesmwin is still there after tesmwin was removed"
echo "tesmwin alone: installed, started, removed by the README's line"

install_packages "${deb[tesm]}" "${deb[tesmcon]}" "${deb[tesmwin]}"
installed=(tesm tesmcon tesmwin)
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
echo "tesm with its two: installed, each README the user's, removed"
trap 'rm -rf "$work"' EXIT

# A console-only Windows build: configured, built, packed.
windows=$build/windows-console
rm -rf "$windows"
"$root/scripts/windows-zip.sh" i686 "$windows" -DTESM_WINDOW=OFF -DBUILD_TESTING=OFF >/dev/null
# The manifest (as invoker, from Vista on) and the version, in the program's resources.
exe=$windows/console/tesmcon.exe
if ! grep -qa 'level="asInvoker"' "$exe" || ! grep -qa '{e2011457-1546-43c5-a5fe-008deee3d3f0}' "$exe"; then
    fail "tesmcon.exe has no manifest of its own"
fi
grep -qx 'tesmcon.exe' <<<"$(i686-w64-mingw32-strings -el "$exe")" || fail "tesmcon.exe has no version resource"
echo "console-only Windows build: tesmcon.exe with its manifest and version"
