#!/usr/bin/env bash
# Configures BUILD_DIR as a mingw-w64 build for TARGET: CMakePresets.json's
# windows-TARGET, or the preset named first, with the other CMake options
# given (a configured folder keeps
# its settings). Builds it, packs its Windows ZIP with CPack and checks the
# ZIP: it holds exactly tesmcon.exe, tesmwin.exe when the build has the
# window, README.txt and LICENSE.txt, with no folder around them, and each
# text has CRLF line ends and a UTF-8 byte-order mark. Prints the ZIP's path
# last.
# Usage: [JOBS=N] scripts/windows-zip.sh i686|x86_64 BUILD_DIR [--preset NAME] [CMAKE_OPTION...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 2 ] || { echo "usage: $0 i686|x86_64 BUILD_DIR [--preset NAME] [CMAKE_OPTION...]" >&2; exit 2; }
target=$1
build=$(realpath -m "$2")
shift 2
preset=windows-$target
if [ "${1:-}" = --preset ]; then
    preset=${2:?--preset needs a name}
    shift 2
fi

script_name="Windows ZIP"
# shellcheck source=common.sh
. "$root/scripts/common.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -S "$root" -B "$build" --preset "$preset" \
    "$@" >"$work/configure.log" 2>&1 || fail "configure: $(cat "$work/configure.log")"
cmake --build "$build" --parallel "${JOBS:-$(nproc)}" >"$work/build.log" 2>&1 \
    || fail "build: $(cat "$work/build.log")"
(cd "$build" && cpack >"$work/cpack.log" 2>&1) || fail "cpack: $(cat "$work/cpack.log")"
name=$(sed -n 's/^set(CPACK_PACKAGE_FILE_NAME "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
zip=$build/$name.zip

files=(tesmcon.exe README.txt LICENSE.txt)
! grep -qx 'TESM_WINDOW:BOOL=ON' "$build/CMakeCache.txt" || files+=(tesmwin.exe)
listed=$(cmake -E tar tf "$zip" | sort | tr '\n' ' ')
expected=$(printf '%s\n' "${files[@]}" | sort | tr '\n' ' ')
[ "$listed" = "$expected" ] || fail "$name.zip holds $listed, expected $expected"
(cd "$work" && mkdir files && cd files && cmake -E tar xf "$zip")
# Notepad of every supported Windows wants both.
for text in "$work"/files/*.txt; do
    text_name=$(basename "$text")
    [ "$(head -c 3 "$text" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "$text_name has no UTF-8 byte-order mark"
    [ "$(grep -c $'\r$' "$text")" -eq "$(wc -l <"$text")" ] || fail "$text_name has lines that do not end in CRLF"
done
echo "$name.zip: $listed; its texts CRLF with a UTF-8 BOM" >&2
echo "$zip"
