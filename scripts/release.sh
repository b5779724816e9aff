#!/usr/bin/env bash
# Makes a release into dist/ from the committed tree, and checks it:
#   - tesm-VERSION.tar.gz, the source archive (git archive of HEAD); all
#     that follows is built from it, unpacked into a folder of its own;
#   - the Debian packages tesmcon, tesmwin and tesm, from the hardened
#     packaged build, checked by scripts/package-test.sh (lintian, each
#     installed alone and removed, ...);
#   - tesm-VERSION-win32.zip and tesm-VERSION-win64.zip, checked for their
#     files (scripts/check-windows-zip.sh);
#   - tesm-VERSION-win32.msi and tesm-VERSION-win64.msi, the installers of
#     the same files, checked under wine (scripts/msi-test.sh);
#   - SHA256SUMS over all of them, checked with sha256sum -c.
# Run as root on Debian 12: it installs what it lacks and installs and
# removes the packages. TESM_MAINTAINER names the packages' maintainer.
# Usage: [TESM_MAINTAINER="Name <address>"] [JOBS=N] scripts/release.sh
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
[ -z "$(git -C "$root" status --porcelain)" ] || fail "the tree has uncommitted changes: commit them first"
version=$(sed -n 's/^project(tesm VERSION \([0-9.]*\) .*/\1/p' "$root/CMakeLists.txt")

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

for target in i686:win32 x86_64:win64; do
    build=$work/${target#*:}
    cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
        -DCMAKE_TOOLCHAIN_FILE="$source/cmake/toolchain-${target%:*}-w64-mingw32.cmake" >/dev/null
    cmake --build "$build" --parallel "${JOBS:-$(nproc)}" >/dev/null
    (cd "$build" && cpack >/dev/null)
    zip=$build/tesm-$version-${target#*:}.zip
    "$source/scripts/check-windows-zip.sh" "$zip" tesmcon.exe tesmwin.exe README.txt LICENSE.txt
    cp "$zip" "$dist/"
    # The installer: its dates those of the last commit (the unpacked source has no history).
    SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)} \
        "$source/scripts/msi-test.sh" "$build"
    cp "$build/tesm-$version-${target#*:}.msi" "$dist/"
done

(cd "$dist" && sha256sum -- * >"$work/SHA256SUMS" && mv "$work/SHA256SUMS" . && sha256sum -c SHA256SUMS)
echo "release $version in $dist:"
ls -l "$dist"
