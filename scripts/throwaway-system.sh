#!/usr/bin/env bash
# A minimal Debian 12 system to test packages in, so that no test installs
# or removes anything on the host: made by mmdebstrap from the host's own
# Debian mirror (the entries of /etc/apt/sources.list* for bookworm), kept as
# a tarball in /var/cache/tesm/ (TESM_SYSTEM_CACHE) and made again when it is
# missing, older than 7 days, or its suite, package set or mirror changed
# (all named by the tarball's name). Run as root.
#   scripts/throwaway-system.sh base
#       prints the tarball, made first if need be
#   scripts/throwaway-system.sh run [--bind OUTSIDE INSIDE]... -- COMMAND...
#       runs COMMAND on the host with SYSTEM naming a fresh copy of the
#       system, /proc, /dev and /tmp mounted in it and each OUTSIDE folder
#       at INSIDE, read-only, all in a mount namespace of COMMAND's own; the
#       copy is deleted afterwards (COMMAND enters it with chroot "$SYSTEM";
#       it runs without TMPDIR, which may name a folder the system lacks)
#   scripts/throwaway-system.sh build DIR SOURCE [OPTION...]
#       builds the unpacked Debian source DIR/SOURCE (its orig tarball
#       beside it) in a fresh copy with dpkg-buildpackage OPTION..., after
#       installing there the build dependencies of its debian/control; what
#       the build leaves in the source's parent folder comes back into DIR,
#       and its .buildinfo names the system's packages it was built with.
#       DEB_BUILD_OPTIONS is passed on; the installs' downloads are kept in
#       the cache's apt-ARCH/, and their log goes to DIR/setup.log.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${TESM_SYSTEM_CACHE:-/var/cache/tesm}
suite=bookworm
max_age_days=7
# What autopkgtest needs in the system (apt-ftparchive) beside minbase.
include=apt-utils

script_name="throwaway system"
# shellcheck source=common.sh
. "$root/scripts/common.sh"

# The host's Debian sources for the suite, as apt reads them.
debian_sources() {
    local file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        grep -qE "^(deb|Suites:)\s.*\b$suite(\s|$)" "$file" && grep -q 'debian' "$file" && echo "$file"
    done
}

base() {
    "$root/scripts/need-packages.sh" packaging >&2
    local sources
    mapfile -t sources < <(debian_sources)
    ((${#sources[@]})) || fail "no Debian $suite mirror in /etc/apt/sources.list*"
    local recipe arch tarball
    arch=$(dpkg --print-architecture)
    recipe=$( (echo "$suite $arch minbase $include"; cat "${sources[@]}") | sha256sum | cut -c1-12)
    tarball=$cache/$suite-$arch-$recipe.tar.gz
    mkdir -p "$cache"
    # One maker at a time; a run that is reading the old tarball keeps it
    # open while a new one is renamed into its place.
    (
        flock 9
        if [ ! -f "$tarball" ] || [ -n "$(find "$tarball" -mtime +$max_age_days)" ]; then
            echo "throwaway system: making $tarball" >&2
            rm -f "$cache/$suite-$arch-"*.tar.gz "$cache"/*.tar.gz.new
            mmdebstrap --quiet --variant=minbase --include="$include" --format=tar \
                "$suite" - "${sources[@]}" | gzip -1 >"$tarball.new" \
                || fail "mmdebstrap failed"
            mv "$tarball.new" "$tarball"
        fi
    ) 9>"$cache/$suite-$arch.lock"
    echo "$tarball"
}

run() {
    local binds=()
    while [ "${1:-}" = --bind ]; do
        binds+=("$2" "$3")
        shift 3
    done
    [ "${1:-}" = -- ] || fail "usage: run [--bind OUTSIDE INSIDE]... -- COMMAND..."
    shift
    local tarball system status=0
    tarball=$(base)
    system=$(mktemp -d -p "$cache" system.XXXXXX)
    tar -xzf "$tarball" -C "$system" --exclude=./dev
    # The mirror's name resolved as the host resolves it now.
    cp /etc/resolv.conf "$system/etc/resolv.conf"
    # The mounts live in the namespace alone: nothing stays mounted after.
    # shellcheck disable=SC2016 # the script expands $SYSTEM itself, in the namespace
    SYSTEM=$system unshare --mount --propagation private bash -c '
        set -euo pipefail
        # Its root a mount point, as in a booted system (a test that
        # makes its own mounts private needs that).
        mount --bind "$SYSTEM" "$SYSTEM"
        mount -t proc proc "$SYSTEM/proc"
        mkdir -p "$SYSTEM/dev"
        mount --rbind /dev "$SYSTEM/dev"
        mount -t tmpfs tmpfs "$SYSTEM/tmp"
        binds=$1
        shift
        while ((binds)); do
            mkdir -p "$SYSTEM$2"
            mount --bind "$1" "$SYSTEM$2"
            mount -o remount,bind,ro "$SYSTEM$2"
            shift 2
            binds=$((binds - 1))
        done
        exec env -u TMPDIR "$@"' run-in-system $((${#binds[@]} / 2)) "${binds[@]}" "$@" || status=$?
    rm -rf --one-file-system "$system"
    return $status
}

build() {
    [ $# -ge 2 ] || fail "usage: build DIR SOURCE [OPTION...]"
    local dir source arch
    dir=$(realpath "$1")
    source=$2
    shift 2
    [ -f "$dir/$source/debian/control" ] || fail "$dir/$source is no unpacked Debian source"
    arch=$(dpkg --print-architecture)
    mkdir -p "$cache/apt-$arch"
    export dir source arch cache root DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-}
    # shellcheck disable=SC2016 # expanded on the host's side of the system
    run -- bash -c '
        set -euo pipefail
        script_name="throwaway build"
        . "$root/scripts/common.sh"
        mkdir "$SYSTEM/build"
        find "$dir" -mindepth 1 -maxdepth 1 \( -name "$source" -o -name "*.orig.tar.*" \) \
            -exec cp -a -t "$SYSTEM/build/" {} +
        mount --bind "$cache/apt-$arch" "$SYSTEM/var/cache/apt/archives"
        # One install at a time keeps the downloads: apt does not wait for
        # their lock.
        (
            flock 9
            in_system "$SYSTEM" apt-get -q update
            in_system "$SYSTEM" apt-get -q -y --no-install-recommends build-dep "/build/$source"
        ) 9>"$cache/apt-$arch.lock" >>"$dir/setup.log" 2>&1 \
            || fail "the build dependencies of $source: $(tail -n 20 "$dir/setup.log")"
        in_system "$SYSTEM" DEB_BUILD_OPTIONS="$DEB_BUILD_OPTIONS" \
            sh -c "cd /build/$source && exec dpkg-buildpackage \"\$@\"" dpkg-buildpackage "$@"
        cp -a "$SYSTEM/build/." "$dir/"' build "$@"
}

[ "$(id -u)" -eq 0 ] || fail "must run as root"
case "${1:-}" in
    base) base ;;
    run) shift; run "$@" ;;
    build) shift; build "$@" ;;
    *) fail "usage: $0 base | run [--bind OUTSIDE INSIDE]... -- COMMAND... | build DIR SOURCE [OPTION...]" ;;
esac
