#!/usr/bin/env bash
# Checks what tesm installs and the Debian package built from the build in
# BUILD_DIR (default build/): the desktop entry and the man pages pass their
# linters, `cmake --install` puts every file in place, the .deb carries the
# right Depends and passes lintian without an error or a warning, installs
# with apt-get, its /usr/bin/tesmcon writes a correct file, and it is removed
# again. The build is configured with the maintainer below. Needs root (it
# installs the package).
# Usage: scripts/package-test.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")

fail() {
    echo "package test: $*" >&2
    exit 1
}

[ "$(id -u)" -eq 0 ] || fail "must run as root: it installs and removes the tesm package"
"$root/scripts/need-packages.sh" desktop-file-utils mandoc dpkg-dev file lintian
[ -x "$build/console/tesmcon" ] || "$root/scripts/setup.sh" "$build" >/dev/null
# A maintainer with a real-looking address, as a packager gives one.
cmake -D TESM_MAINTAINER="tesm package test <package-test@tesm.example.org>" "$build" >/dev/null
cmake --build "$build" --parallel "$(nproc)" >/dev/null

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

# cmake --install into a staging folder.
DESTDIR="$work/stage" cmake --install "$build" --prefix /usr >/dev/null
for file in bin/tesmcon bin/tesmwin share/applications/tesmwin.desktop \
    share/icons/hicolor/32x32/apps/tesmwin.png share/icons/hicolor/128x128/apps/tesmwin.png \
    share/man/man1/tesmcon.1.gz share/man/man1/tesmwin.1.gz \
    share/doc/tesm/copyright share/doc/tesm/changelog.gz; do
    [ -f "$work/stage/usr/$file" ] || fail "cmake --install put no $file"
done
file -b "$work/stage/usr/share/icons/hicolor/32x32/apps/tesmwin.png" | grep -q '^PNG image data, 32 x 32' \
    || fail "the 32x32 icon is not a 32x32 PNG"
file -b "$work/stage/usr/share/icons/hicolor/128x128/apps/tesmwin.png" | grep -q '^PNG image data, 128 x 128' \
    || fail "the 128x128 icon is not a 128x128 PNG"
echo "cmake --install: every file in place"

# The package and its dependencies.
rm -f "$build"/tesm_*.deb
(cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1) || fail "cpack: $(cat "$work/cpack.log")"
deb=$(ls "$build"/tesm_*_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for needed in fonts-ipafont-gothic qt6-translations-l10n libc6 libstdc++6 libqt6widgets6; do
    grep -q "\\b$needed\\b" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
echo "$(basename "$deb"): Depends: $depends"
lint=$(lintian --fail-on error,warning "$deb" 2>&1) || fail "lintian: $lint"
echo "$(basename "$deb"): lintian finds no error and no warning"

remove_package() {
    "$root/scripts/apt-get.sh" remove tesm >/dev/null
}
trap 'remove_package; rm -rf "$work"' EXIT
"$root/scripts/apt-get.sh" install "$deb" >/dev/null 2>&1 \
    || fail "apt-get install $deb failed"
for file in /usr/bin/tesmcon /usr/bin/tesmwin /usr/share/applications/tesmwin.desktop \
    /usr/share/man/man1/tesmcon.1.gz /usr/share/man/man1/tesmwin.1.gz; do
    [ -f "$file" ] || fail "the installed package has no $file"
done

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
echo "installed /usr/bin/tesmcon: wrote a correct 44144-byte file"

remove_package
trap 'rm -rf "$work"' EXIT
[ ! -e /usr/bin/tesmcon ] || fail "/usr/bin/tesmcon is still there after the package was removed"
echo "package installed, checked and removed"
