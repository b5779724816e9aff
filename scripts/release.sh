#!/usr/bin/env bash
# Makes a release into dist/ from the committed tree and checks it: the
# source archive, and from it the Debian packages (scripts/package-test.sh),
# the two Windows ZIPs (scripts/windows-zip.sh), the two Windows installers
# (scripts/msi-test.sh) and SHA256SUMS. Run as root
# on Debian 12: it installs what it lacks and installs and removes the
# packages.
# Usage: [JOBS=N] scripts/release.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dist=$root/dist

fail() {
    echo "release: $*" >&2
    exit 1
}

[ "$(id -u)" -eq 0 ] || fail "must run as root: the package checks install and remove the packages"
"$root/scripts/need-packages.sh" --project git g++-mingw-w64-i686 g++-mingw-w64-x86-64
# A release is what is committed, nothing else.
"$root/scripts/committed-tree.sh" "$root" || fail "a release is made from the last commit alone"
version=$("$root/scripts/project-version.sh")

rm -rf "$dist"
mkdir "$dist"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source_archive=tesm-$version.tar.gz
git -C "$root" archive --format=tar.gz --prefix="tesm-$version/" -o "$dist/$source_archive" HEAD
tar -xzf "$dist/$source_archive" -C "$work"
source=$work/tesm-$version
echo "$source_archive: the source of $(git -C "$root" rev-parse --short HEAD)"

# The packages, built and checked by the source's own test.
"$source/scripts/package-test.sh" "$work/deb"
cp "$work"/deb/*.deb "$dist/"

for target in i686 x86_64; do
    build=$work/$target
    zip=$("$source/scripts/windows-zip.sh" "$target" "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF)
    cp "$zip" "$dist/"
    # The installer: its dates those of the last commit (the unpacked source has no history).
    SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)} \
        "$source/scripts/msi-test.sh" "$build"
    cp "${zip%.zip}.msi" "$dist/"
done

(cd "$dist" && sha256sum -- * >"$work/SHA256SUMS" && mv "$work/SHA256SUMS" . && sha256sum -c SHA256SUMS)
echo "release $version in $dist:"
ls -l "$dist"
