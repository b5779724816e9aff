#!/usr/bin/env bash
# The packaged build: configures BUILD_DIR (default build-deb/) from nothing
# with the distribution's hardening flags, as dpkg-buildflags gives them with
# every hardening feature on (stack protector, _FORTIFY_SOURCE, PIE, relro
# and bind-now; CET's -fcf-protection added on x86, which this dpkg does not
# give yet), builds the programs and makes the Debian packages there with
# CPack: tesmcon, tesmwin and tesm. TESM_MAINTAINER names the maintainer.
# Usage: [TESM_MAINTAINER="Name <address>"] scripts/package-build.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-deb}")

"$root/scripts/need-packages.sh" --project dpkg-dev

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
case "$(dpkg-architecture -qDEB_HOST_ARCH_CPU)" in
    amd64 | i386) export DEB_CXXFLAGS_MAINT_APPEND=-fcf-protection ;;
esac
# CMake takes no CPPFLAGS, so they go with the compiler's flags.
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)

rm -rf "$build"
options=(-DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF
    "-DCMAKE_CXX_FLAGS=$cxxflags" "-DCMAKE_EXE_LINKER_FLAGS=$ldflags")
[ -z "${TESM_MAINTAINER:-}" ] || options+=("-DTESM_MAINTAINER=$TESM_MAINTAINER")
cmake -S "$root" -B "$build" "${options[@]}" >/dev/null
cmake --build "$build" --parallel "${JOBS:-$(nproc)}" >/dev/null
(cd "$build" && cpack -G DEB >cpack.log 2>&1) || { cat "$build/cpack.log" >&2; exit 1; }
ls "$build"/*.deb
