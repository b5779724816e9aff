#!/usr/bin/env bash
# The arm64 packages tesmcon and tesmwin, cross-built from debian/ with
# dpkg-buildpackage -a arm64 in a throwaway amd64 Debian 12 system
# (scripts/throwaway-system.sh), their unit tests run there under qemu-user,
# and lintian on them. The arm64 programs run through qemu-aarch64-static as
# a binfmt_misc entry of a user namespace of the run's own
# (scripts/user-namespace.sh): the host's kernel and packages stay as they
# were. The packages' downloads are kept in TESM_SYSTEM_CACHE/apt-arm64/.
# Run as root.
# Then, unless --packages-only, the packages in an arm64 system
# (scripts/arm64-installed-test.sh), with a file made through the window on
# a test display and checked here. --build-only builds the packages alone,
# without their tests (DEB_BUILD_OPTIONS=nocheck) or checks.
# Usage: [JOBS=N] scripts/arm64-test.sh [--packages-only | --build-only] [OUT_DIR]   (default build-arm64/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
checks=all
case "${1:-}" in
    --packages-only) checks=packages; shift ;;
    --build-only) checks=none; shift ;;
esac
build_options=
[ "$checks" != none ] || build_options=nocheck
out=$(realpath -m "${1:-$root/build-arm64}")
cache=${TESM_SYSTEM_CACHE:-/var/cache/tesm}
jobs=${JOBS:-6}

script_name="arm64 test"
# shellcheck source=common.sh
. "$root/scripts/common.sh"

[ "$(id -u)" -eq 0 ] || fail "must run as root: the throwaway systems need it"
"$root/scripts/need-packages.sh" packaging

upstream=$("$root/scripts/project-version.sh")
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The test display's window manager, and the tools, keep what they keep here.
own_home "$work/home"
umask 022
rm -rf "$out"
mkdir -p "$out" "$cache/apt-arm64"
mkdir "$work/source"
"$root/scripts/source-files.sh" "$root" | tar -C "$root" --null -T - -c \
    | tar -C "$work/source" --no-same-owner --no-same-permissions -x

# In the amd64 system, on the host's side of its chroot (SYSTEM names it).
# shellcheck disable=SC2153 # SYSTEM: set by scripts/throwaway-system.sh run
build_in_system() {
    inside() {
        in_system "$SYSTEM" "$@" >>"$out/setup.log" 2>&1 \
            || { tail -30 "$out/setup.log" >&2; fail "in the amd64 system: $*"; }
    }
    mount --bind "$cache/apt-arm64" "$SYSTEM/var/cache/apt/archives"
    local apt=(apt-get -q -y --no-install-recommends -o DPkg::Lock::Timeout=900)
    inside dpkg --add-architecture arm64
    inside apt-get -q update
    inside "${apt[@]}" install crossbuild-essential-arm64 qemu-user-static debhelper dpkg-dev
    inside mkdir /build
    inside cp -r /tesm/source "/build/tesm-$upstream"
    inside "${apt[@]}" build-dep -a arm64 "/build/tesm-$upstream"
    # shellcheck disable=SC2016 # expanded in the user namespace
    "$root/scripts/user-namespace.sh" bash -c '
        set -euo pipefail
        register_qemu "$SYSTEM"
        in_system "$SYSTEM" TESM_TEST_EMULATOR=qemu-aarch64 DEB_BUILD_OPTIONS="$build_options" \
            sh -c "cd /build/tesm-$1 && dpkg-buildpackage -a arm64 -B -us -uc -j$2"' \
        arm64-build "$upstream" "$jobs" >"$out/build.log" 2>&1 \
        || { tail -60 "$out/build.log" >&2; fail "dpkg-buildpackage -a arm64 failed: $out/build.log"; }
    cp "$SYSTEM/build/"*.deb "$SYSTEM/build/"*.buildinfo "$out/"
    [ "$checks" != all ] || test_in_arm64_system
}

# An arm64 Debian 12 system made in the amd64 one by mmdebstrap, its
# programs run through qemu, and kept as a tarball in the cache (made again
# after 7 days or when the mirror changes, as the amd64 one); there the
# packages are installed, debian/tests run, and a file made through the
# window on the host's test display DISPLAY.
test_in_arm64_system() {
    mkdir "$SYSTEM/build/debs" "$SYSTEM/build/made"
    cp "$out"/*_arm64.deb "$SYSTEM/build/debs/"
    local sources=/etc/apt/sources.list.d/0000debian.sources recipe
    recipe=$( (echo "bookworm arm64 minbase"; cat "$SYSTEM$sources") | sha256sum | cut -c1-12)
    export ARM64_SOURCES=$sources ARM64_TARBALL=$cache/bookworm-arm64-$recipe.tar
    [ -z "$(find "$ARM64_TARBALL" -mtime +7 2>/dev/null)" ] || rm -f "$ARM64_TARBALL"
    [ -f "$ARM64_TARBALL" ] || inside "${apt[@]}" install mmdebstrap arch-test
    # shellcheck disable=SC2016 # expanded in the user namespace
    "$root/scripts/user-namespace.sh" bash -c '
        set -euo pipefail
        register_qemu "$SYSTEM"
        arm64=$SYSTEM/arm64
        if [ -f "$ARM64_TARBALL" ]; then
            mkdir "$arm64"
            tar -xf "$ARM64_TARBALL" -C "$arm64" --exclude=./dev
            mkdir "$arm64/dev"
        else
            # (No fresh /proc or /sys in a user namespace: the host'"'"'s /proc.)
            in_system "$SYSTEM" mmdebstrap --mode=root --arch=arm64 --variant=minbase \
                --skip=chroot/mount/proc --skip=chroot/mount/sys \
                --extract-hook="mount --rbind /proc \"\$1/proc\"" --customize-hook="umount -R \"\$1/proc\"" \
                bookworm /arm64 "$ARM64_SOURCES"
            rm -f "$cache"/bookworm-arm64-*.tar
            tar -C "$arm64" --exclude=./dev -cf "$ARM64_TARBALL.new" .
            mv "$ARM64_TARBALL.new" "$ARM64_TARBALL"
        fi
        cp /etc/resolv.conf "$arm64/etc/resolv.conf"
        mount --rbind /proc "$arm64/proc"
        mount --rbind /dev "$arm64/dev"
        mount -t tmpfs tmpfs "$arm64/tmp"
        mkdir -p "$arm64/tmp/.X11-unix" "$arm64/tesm/source" "$arm64/tesm/debs" "$arm64/tesm/made"
        mount --bind /tmp/.X11-unix "$arm64/tmp/.X11-unix"
        mount --bind "$SYSTEM/tesm/source" "$arm64/tesm/source"
        mount --bind "$SYSTEM/build/debs" "$arm64/tesm/debs"
        mount --bind "$SYSTEM/build/made" "$arm64/tesm/made"
        in_system "$arm64" DISPLAY="$DISPLAY" sh /tesm/source/scripts/arm64-installed-test.sh'
    cp "$SYSTEM/build/made/"* "$out/"
}

# qemu-aarch64-static of the system SYSTEM as the interpreter of arm64 ELF
# programs, in this user namespace's own binfmt_misc: F opens it now, so it
# serves in the chroot too; O and C as Debian's qemu-user-binfmt has them.
register_qemu() {  # SYSTEM
    local magic='\x7fELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\xb7\x00'
    local mask='\xff\xff\xff\xff\xff\xff\xff\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
    mkdir -p "$1/run/binfmt_misc"
    mount -t binfmt_misc binfmt_misc "$1/run/binfmt_misc"
    printf '%s' ":qemu-aarch64:M::$magic:$mask:$1/usr/bin/qemu-aarch64-static:FOC" >"$1/run/binfmt_misc/register"
}

export -f build_in_system test_in_arm64_system register_qemu fail in_system
export root out cache jobs upstream checks build_options script_name
if [ "$checks" = all ]; then
    "$root/scripts/need-packages.sh" desktop
    read -r DISPLAY xvfb openbox < <("$root/scripts/virtual-display.sh" start 140 199)
    export DISPLAY
    trap 'kill "$openbox" "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
fi
started=$SECONDS
# One run at a time keeps the downloads (apt does not wait for their lock).
exec 8>"$cache/apt-arm64.lock"
flock 8
"$root/scripts/throwaway-system.sh" run --bind "$work/source" /tesm/source -- bash -c 'set -euo pipefail; build_in_system'
echo "arm64 build$([ "$checks" = none ] || echo ", unit tests under qemu")$([ "$checks" != all ] || echo " and the arm64 system"): $((SECONDS - started)) s"
for package in tesmcon tesmwin; do
    [ -f "$out/${package}_${version}_arm64.deb" ] || fail "no ${package}_${version}_arm64.deb"
    [ "$(dpkg-deb -f "$out/${package}_${version}_arm64.deb" Architecture)" = arm64 ] || fail "$package is not arm64"
done
[ "$checks" != none ] || exit 0
tests=$(grep -E '^[0-9]+% tests passed' "$out/build.log") || fail "no unit tests ran: $out/build.log"
echo "unit tests under qemu-aarch64: $tests"
# Each skipped test with its reason (GoogleTest's line after "Skipped").
awk '/^[0-9]+: .*: Skipped$/ { getline reason; sub(/^[0-9]+: /, "", reason); print "skipped: " reason }' "$out/build.log" | sort -u
grep -oE 'Test +#[0-9]+: [A-Za-z_.]+ .*\*\*\*Skipped' "$out/build.log" | awk '{ print "skipped: " $3 }'

if [ "$checks" = all ]; then
    # The file made through the arm64 window: byte by byte and as libsndfile
    # reads it, by the desktop tests' own checks.
    /usr/bin/python3 - "$root/tests/desktop" "$out/window.wav" <<'EOF' || fail "the arm64 window's window.wav is wrong"
import sys
sys.path.insert(0, sys.argv[1])
import wave_files
for problem in (wave_files.content_problem(sys.argv[2], 3), wave_files.sndfile_problem(sys.argv[2], 3)):
    if problem is not None:
        sys.exit("%s: %s" % (sys.argv[2], problem))
EOF
    echo "the arm64 window's window.wav: 3 s at 8000 Hz, 8-bit mono, byte by byte and by libsndfile"
fi

lint=$(lintian --pedantic -I "$out"/*_arm64.deb 2>/dev/null) || fail "lintian: $lint"
[ -z "$lint" ] || fail "lintian --pedantic: $lint"
echo "lintian --pedantic on the arm64 packages: nothing to report"
ls "$out"/*_arm64.deb
