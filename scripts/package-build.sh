#!/usr/bin/env bash
# The Debian packages, built the Debian way (debian/) in a throwaway Debian
# 12 system with debian/control's build dependencies (scripts/throwaway-
# system.sh build), so that neither the host's packages nor their upgrades
# reach them: copies the source, as it stands, into BUILD_DIR/tesm-UPSTREAM/
# (BUILD_DIR default build-deb/, made from nothing each time), packs its
# orig tarball (everything but debian/) beside it and runs dpkg-buildpackage
# -us -uc there, which leaves the source package tesm_VERSION.dsc (with its
# source .changes), the packages tesmcon, tesmwin and tesm and the build's
# record tesm_VERSION_ARCH.buildinfo in BUILD_DIR. The source: the files
# that scripts/source-files.sh lists. Run as root.
# The caller's umask and time zone change no byte of the packages.
# Usage: [JOBS=N] [DEB_BUILD_OPTIONS=...] scripts/package-build.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-deb}")
script_name="package build"
# shellcheck source=common.sh
. "$root/scripts/common.sh"

"$root/scripts/need-packages.sh" packaging

upstream=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version | sed 's/-[^-]*$//')
# The orig tarball's times: the changelog's, as dpkg-buildpackage takes them.
timestamp=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Timestamp)
# The upstream version is the project's: debian/changelog must agree.
project_version=$("$root/scripts/project-version.sh")
[ "$upstream" = "$project_version" ] \
    || fail "debian/changelog's upstream version $upstream is not the project's $project_version"
folder=tesm-$upstream

# Modes as a umask of 022 gives them, whatever the caller's.
umask 022
rm -rf "$build"
mkdir -p "$build/$folder"
"$root/scripts/source-files.sh" "$root" | tar -C "$root" --null -T - -c | tar -C "$build/$folder" --no-same-owner --no-same-permissions -x
tar -C "$build" --sort=name --mtime="@$timestamp" --owner=0 --group=0 --numeric-owner \
    --exclude="$folder/debian" -c "$folder" | gzip -9n >"$build/tesm_$upstream.orig.tar.gz"

"$root/scripts/throwaway-system.sh" build "$build" "$folder" -us -uc -j"${JOBS:-$(nproc)}" >"$build/build.log" 2>&1 \
    || { tail -50 "$build/build.log" >&2; fail "dpkg-buildpackage failed: $build/build.log"; }
# The source package's own .changes, as an upload of the source alone has it.
(cd "$build/$folder" && dpkg-genchanges -S -O"../tesm_$(dpkg-parsechangelog -S Version)_source.changes" >>"$build/build.log" 2>&1)
ls "$build"/*.dsc "$build"/*.deb "$build"/*.buildinfo
