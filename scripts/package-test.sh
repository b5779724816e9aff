#!/usr/bin/env bash
# Checks the Debian packages of the packaged build and the Windows ZIP of a
# console-only Windows build:
#   - the desktop entry and the man pages pass their linters;
#   - the packaged build (scripts/package-build.sh, into BUILD_DIR, default
#     build-deb/) gives tesmcon without Qt, tesmwin with Qt and the font,
#     and tesm with both, and lintian --pedantic finds nothing in them;
#   - the programs are hardened: PIE, RELRO, bind-now, the stack protector,
#     and fortified calls where the code makes checkable ones;
#   - tesmwin's icons: every hicolor size, the SVG, the 32-pixel one the
#     window's MAINICON picture; its AppStream metainfo validates;
#   - each package installs alone and is removed again (tesm with the two),
#     and the installed programs run;
#   - a console-only Windows build configures, builds and packs a ZIP of
#     tesmcon.exe (with its version and manifest), README.txt and
#     LICENSE.txt, both with CRLF line ends and a UTF-8 byte-order mark.
# Needs root (it installs and removes the packages). TESM_MAINTAINER names
# the packages' maintainer (scripts/package-build.sh).
# Usage: scripts/package-test.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-deb}")

fail() {
    echo "package test: $*" >&2
    exit 1
}

[ "$(id -u)" -eq 0 ] || fail "must run as root: it installs and removes the tesm packages"
if grep -qs '^BUILD_TESTING:BOOL=ON' "$build/CMakeCache.txt"; then
    fail "$build is a test build; the packaged build needs a folder of its own (default build-deb/)"
fi
"$root/scripts/need-packages.sh" desktop-file-utils mandoc dpkg-dev file lintian appstream \
    librsvg2-bin imagemagick g++-mingw-w64-i686

# Linters: any message at all is a failure.
lint=$(desktop-file-validate "$root/packaging/tesmwin.desktop" 2>&1) || fail "desktop entry: $lint"
[ -z "$lint" ] || fail "desktop entry: $lint"
for page in "$root"/packaging/*.1; do
    lint=$(mandoc -T lint -W style "$page" 2>&1) || fail "$(basename "$page"): $lint"
    [ -z "$lint" ] || fail "$(basename "$page"): $lint"
done
echo "desktop entry and man pages: lint clean"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$root/scripts/package-build.sh" "$build" >/dev/null
version=0.10-1
declare -A deb
for package in tesmcon tesmwin tesm; do
    deb[$package]=$(ls "$build/${package}_${version}_"*.deb) || fail "no $package package of version $version"
done

# Dependencies: the console maker brings in no Qt and no font.
depends() { dpkg-deb -f "${deb[$1]}" Depends; }
! grep -qiE 'qt|font' <<<"$(depends tesmcon)" || fail "tesmcon depends on the window's libraries: $(depends tesmcon)"
for needed in libqt6widgets6 fonts-ipafont-gothic; do
    grep -q "\\b$needed\\b" <<<"$(depends tesmwin)" || fail "tesmwin's Depends lack $needed: $(depends tesmwin)"
done
[ "$(depends tesm)" = "tesmcon (= $version), tesmwin (= $version)" ] || fail "tesm's Depends: $(depends tesm)"
# Qt's translations of the window's dialogs and its Wayland platform: wanted, not needed.
[ "$(dpkg-deb -f "${deb[tesmwin]}" Recommends)" = "qt6-translations-l10n, qt6-wayland" ] \
    || fail "tesmwin's Recommends: $(dpkg-deb -f "${deb[tesmwin]}" Recommends)"
for package in tesmcon tesmwin tesm; do echo "$package: Depends: $(depends $package)"; done

lint=$(lintian --pedantic -I "${deb[@]}" 2>/dev/null) || fail "lintian: $lint"
[ -z "$lint" ] || fail "lintian --pedantic: $lint"
echo "lintian --pedantic: nothing to report"

# The files as the packages hold them.
for package in tesmcon tesmwin; do
    dpkg-deb -x "${deb[$package]}" "$work/files"
done
files=$work/files/usr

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
differing=$(compare -metric AE "$icons/32x32/apps/tesmwin.png" "$build/window/MAINICON.xpm" null: 2>&1) || true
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

install_packages "${deb[tesmcon]}"
installed=(tesmcon)
[ ! -e /usr/bin/tesmwin ] || fail "tesmcon alone installed /usr/bin/tesmwin"
# The installed tesmcon: 2 seconds of 16-bit mono at 11025 Hz.
(cd "$work" && /usr/bin/tesmcon -s 2 -h 11025 -t 3 out.wav >stdout 2>stderr </dev/null) \
    || fail "/usr/bin/tesmcon exited with status $?"
[ "$(cat "$work/stdout")" = "succes!" ] && [ ! -s "$work/stderr" ] || fail "/usr/bin/tesmcon's messages are wrong"
# RIFF, riffSize 44136, WAVE, fmt , 16, PCM, mono, 11025 Hz, 22050 B/s, align 2, 16 bits, data, 44100.
expected_header='52494646 68ac0000 57415645 666d7420 10000000 0100 0100 112b0000 22560000 0200 1000 64617461 44ac0000'
header=$(head -c 44 "$work/out.wav" | od -An -v -tx1 | tr -d ' \n')
[ "$header" = "$(tr -d ' ' <<<"$expected_header")" ] || fail "header bytes: $header"
[ "$(stat -c %s "$work/out.wav")" -eq 44144 ] || fail "file size $(stat -c %s "$work/out.wav"), expected 44144"
[ "$(tail -c +45 "$work/out.wav" | tr -d '\0' | wc -c)" -eq 0 ] || fail "the data bytes are not all 0"
file -b "$work/out.wav" | grep -q 'WAVE audio, Microsoft PCM, 16 bit, mono 11025 Hz' \
    || fail "file(1) reads: $(file -b "$work/out.wav")"
remove_packages
[ ! -e /usr/bin/tesmcon ] || fail "/usr/bin/tesmcon is still there after tesmcon was removed"
echo "tesmcon alone: installed, wrote a correct 44144-byte file, removed"

install_packages "${deb[tesmwin]}"
installed=(tesmwin)
[ ! -e /usr/bin/tesmcon ] || fail "tesmwin alone installed /usr/bin/tesmcon"
# Without a display the installed window says so: it starts, its libraries found.
message=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb /usr/bin/tesmwin 2>&1 </dev/null) && status=0 || status=$?
[ "$status" -eq 1 ] && grep -q '^tesmwin: cannot open a display' <<<"$message" \
    || fail "/usr/bin/tesmwin without a display: status $status, $message"
remove_packages
[ ! -e /usr/bin/tesmwin ] || fail "/usr/bin/tesmwin is still there after tesmwin was removed"
echo "tesmwin alone: installed, started, removed"

install_packages "${deb[tesm]}" "${deb[tesmcon]}" "${deb[tesmwin]}"
installed=(tesm tesmcon tesmwin)
[ -x /usr/bin/tesmcon ] && [ -x /usr/bin/tesmwin ] || fail "tesm did not bring both programs"
remove_packages
echo "tesm with its two: installed, removed"
trap 'rm -rf "$work"' EXIT

# A console-only Windows build: configured, built, packed.
windows=$build/windows-console
rm -rf "$windows"
cmake -S "$root" -B "$windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-i686-w64-mingw32.cmake" \
    -DTESM_WINDOW=OFF -DBUILD_TESTING=OFF >"$work/configure.log" 2>&1 \
    || fail "console-only Windows configure: $(cat "$work/configure.log")"
cmake --build "$windows" --parallel "${JOBS:-$(nproc)}" >/dev/null
(cd "$windows" && cpack >/dev/null)
zip=$windows/tesm-0.10-win32.zip
"$root/scripts/check-windows-zip.sh" "$zip" tesmcon.exe README.txt LICENSE.txt
# The manifest (as invoker, from Vista on) and the version, in the program's resources.
exe=$windows/console/tesmcon.exe
grep -qa 'level="asInvoker"' "$exe" && grep -qa '{e2011457-1546-43c5-a5fe-008deee3d3f0}' "$exe" \
    || fail "tesmcon.exe has no manifest of its own"
grep -qx 'tesmcon.exe' <<<"$(i686-w64-mingw32-strings -el "$exe")" || fail "tesmcon.exe has no version resource"
echo "console-only Windows build: tesmcon.exe with its manifest and version"
