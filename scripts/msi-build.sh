#!/usr/bin/env bash
# Makes the Windows installer of a Windows build (packaging/tesm.wxs, with
# wixl): BUILD_DIR/NAME.msi, where NAME is the name of the build's ZIP
# (tesm-VERSION-win32.zip, from scripts/windows-zip.sh), holding what the ZIP holds. The version, vendor and target come from the
# configured build; VERSION, when given, stands in for the version (an older
# installer for the upgrade test); the programs' file versions go into its
# File table (scripts/msi-file-versions.py). The result depends on its inputs alone:
# the package code is derived from them, and the summary's times and the
# files' dates in the cabinet are SOURCE_DATE_EPOCH (default: the time of
# the last commit). Prints the installer's path.
# Usage: [SOURCE_DATE_EPOCH=N] scripts/msi-build.sh BUILD_DIR [VERSION]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
(($# >= 1 && $# <= 2)) || { echo "usage: $0 BUILD_DIR [VERSION]" >&2; exit 2; }
build=$(cd "$1" && pwd)
"$root/scripts/need-packages.sh" installer >&2

# What CPack was configured with for the ZIP of this build.
cpack_value() {
    sed -n "s/^set($1 \"\(.*\)\")$/\1/p" "$build/CPackConfig.cmake"
}
zip_name=$(cpack_value CPACK_PACKAGE_FILE_NAME)
vendor=$(cpack_value CPACK_PACKAGE_VENDOR)
version=${2:-$(cpack_value CPACK_PACKAGE_VERSION)}
flavour=${zip_name##*-}
case "$flavour" in
    win32) platform=x86 ;;
    win64) platform=x64 ;;
    *) echo "$build: not a Windows build (its ZIP is $zip_name)" >&2; exit 1 ;;
esac
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}
msi=$build/tesm-$version-$flavour.msi

# The ZIP's own files (the programs as stripped, and signed when the release
# signs them), in a folder of their own whose dates are the release's.
zip=$build/$zip_name.zip
[ -f "$zip" ] || { echo "$build has no $zip_name.zip: scripts/windows-zip.sh makes it" >&2; exit 1; }
payload=$build/msi-payload
rm -rf "$payload"
mkdir "$payload"
(cd "$payload" && cmake -E tar xf "$zip")
files=(tesmcon.exe tesmwin.exe README.txt LICENSE.txt)
listed=$(cd "$payload" && find . -mindepth 1 -printf '%P\n' | sort | tr '\n' ' ')
expected=$(printf '%s\n' "${files[@]}" | sort | tr '\n' ' ')
[ "$listed" = "$expected" ] || { echo "$zip_name.zip holds $listed, expected $expected" >&2; exit 1; }
touch -d "@$epoch" "$payload"/*
# The icon at 16 to 256 pixels that the Windows build made (the .ico of
# window/win32/) for the Start menu and the list of programs, beside the
# files: the .exe itself would be stored again.
icon=$build/msi-icon/tesmwin.ico  # where packaging/tesm.wxs looks for it
mkdir -p "${icon%/*}"
cp "$build/window/win32/tesmwin.ico" "$icon"
touch -d "@$epoch" "$icon"

# A product code for each target and version (a major upgrade needs a new
# one), a package code for each distinct package: both name-based UUIDs.
defines=(-D "Version=$version" -D "Vendor=$vendor" -D "Platform=$platform")
inputs=$( (printf '%s\n' "${defines[@]}"; cat "$root/packaging/tesm.wxs"
           cd "$payload" && sha256sum "${files[@]}" ../msi-icon/tesmwin.ico) | sha256sum)
name_uuid() {
    /usr/bin/python3 -c 'import sys, uuid; print("{%s}" % str(uuid.uuid5(uuid.NAMESPACE_URL, sys.argv[1])).upper())' "$1"
}
product_code=$(name_uuid "tesm:product:$flavour:$version")
package_code=$(name_uuid "tesm:package:${inputs%% *}")

# wixl takes the files from the current folder. The cabinet keeps their
# dates as local time: UTC for every builder.
(cd "$payload" && TZ=UTC wixl -a "$platform" "${defines[@]}" -D "ProductCode=$product_code" \
    -o "$msi.new" "$root/packaging/tesm.wxs")
"$root/scripts/msi-file-versions.py" "$msi.new" "$payload"
"$root/scripts/msi-summary.py" "$msi.new" "$package_code" "$epoch"
mv "$msi.new" "$msi"
echo "$msi"
