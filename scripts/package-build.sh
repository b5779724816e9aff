#!/usr/bin/env bash
# The Debian packages, built the Debian way (debian/): copies the source, as
# it stands, into BUILD_DIR/tesm-UPSTREAM/ (BUILD_DIR default build-deb/,
# made from nothing each time), packs its orig tarball (everything but
# debian/) beside it and runs dpkg-buildpackage -us -uc there, which leaves
# the source package tesm_VERSION.dsc and the packages tesmcon, tesmwin and
# tesm in BUILD_DIR. The source is what git tracks or would track in a
# clone; in an unpacked source archive, all of it but build*/ and dist/.
# The caller's umask and time zone change no byte of the packages.
# Usage: [JOBS=N] scripts/package-build.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-deb}")

"$root/scripts/need-packages.sh" --project build-essential debhelper dpkg-dev

# The files of the source, NUL-separated, relative to $root.
source_files() {
    if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        # Deleted but not yet committed files are left out.
        git -C "$root" ls-files -z --cached --others --exclude-standard \
            | while IFS= read -r -d '' file; do [ ! -e "$root/$file" ] || printf '%s\0' "$file"; done
    else
        (cd "$root" && find . \( -path './build*' -o -path ./dist \) -prune -o \( -type f -o -type l \) -print0)
    fi
}

upstream=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version | sed 's/-[^-]*$//')
# The orig tarball's times: the changelog's, as dpkg-buildpackage takes them.
timestamp=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Timestamp)
# The upstream version is the project's: debian/changelog must agree.
project_version=$(sed -n 's/^project(tesm VERSION \([0-9.]*\) .*/\1/p' "$root/CMakeLists.txt")
[ "$upstream" = "$project_version" ] \
    || { echo "debian/changelog's upstream version $upstream is not the project's $project_version" >&2; exit 1; }
folder=tesm-$upstream

# Modes as a umask of 022 gives them, whatever the caller's.
umask 022
rm -rf "$build"
mkdir -p "$build/$folder"
source_files | tar -C "$root" --null -T - -c | tar -C "$build/$folder" --no-same-owner --no-same-permissions -x
tar -C "$build" --sort=name --mtime="@$timestamp" --owner=0 --group=0 --numeric-owner \
    --exclude="$folder/debian" -c "$folder" | gzip -9n >"$build/tesm_$upstream.orig.tar.gz"

(cd "$build/$folder" && dpkg-buildpackage -us -uc -j"${JOBS:-$(nproc)}" >"$build/build.log" 2>&1) \
    || { tail -50 "$build/build.log" >&2; echo "dpkg-buildpackage failed: $build/build.log" >&2; exit 1; }
ls "$build"/*.dsc "$build"/*.deb
