#!/usr/bin/env bash
# Makes a release into dist/ from the committed tree and checks it: the
# source archive, and from it the Debian packages (scripts/package-test.sh),
# the two Windows ZIPs (scripts/windows-zip.sh), the two Windows installers
# (scripts/msi-test.sh) and SHA256SUMS. Run as root
# on Debian 12: it installs what it lacks, and tests the packages in
# throwaway systems, never on the host. Every file of dist/ depends on the commit alone, not on the
# folder, the time, the time zone or the umask of the run
# (scripts/release-reproducible-test.sh).
# Usage: [JOBS=N] scripts/release.sh
set -euo pipefail
# Modes and the ZIPs' DOS times (local time) the same for every caller.
umask 022
export TZ=UTC
root=$(cd "$(dirname "$0")/.." && pwd)
dist=$root/dist

fail() {
    echo "release: $*" >&2
    exit 1
}

[ "$(id -u)" -eq 0 ] || fail "must run as root: it installs what it lacks, and the package checks need it"
"$root/scripts/need-packages.sh" --project git g++-mingw-w64-i686 g++-mingw-w64-x86-64
# A release is what is committed, nothing else.
"$root/scripts/committed-tree.sh" "$root" || fail "a release is made from the last commit alone"
version=$("$root/scripts/project-version.sh")
# The one time every step stamps: the compiler's and rcc's, the PE linker's,
# the archivers' (CPack's ZIP, the installers').
SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct)
export SOURCE_DATE_EPOCH

rm -rf "$dist"
mkdir "$dist"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source_archive=tesm-$version.tar.gz
git -C "$root" archive --format=tar.gz --prefix="tesm-$version/" -o "$dist/$source_archive" HEAD
tar -xzf "$dist/$source_archive" -C "$work"
source=$work/tesm-$version
# Every folder the Windows builds compile (the unpacked source, their build
# folders) lies in $work; its name in any debug information is ".".
prefix_map=-ffile-prefix-map=$work=.
echo "$source_archive: the source of $(git -C "$root" rev-parse --short HEAD)"

# The packages, built and checked by the source's own test, as
# dpkg-buildpackage builds them anywhere: their time is the changelog's.
env -u SOURCE_DATE_EPOCH "$source/scripts/package-test.sh" "$work/deb"
cp "$work"/deb/*.deb "$dist/"

for target in i686 x86_64; do
    build=$work/$target
    zip=$("$source/scripts/windows-zip.sh" "$target" "$build" -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_TESTING=OFF "-DCMAKE_CXX_FLAGS=$prefix_map")
    cp "$zip" "$dist/"
    # The installer: its dates those of the last commit, as the programs'.
    "$source/scripts/msi-test.sh" "$build"
    cp "${zip%.zip}.msi" "$dist/"
done

# In the C locale's order, which no caller's collation changes.
(cd "$dist" && export LC_ALL=C && sha256sum -- * >"$work/SHA256SUMS" && mv "$work/SHA256SUMS" . && sha256sum -c SHA256SUMS)
echo "release $version in $dist:"
ls -l "$dist"
