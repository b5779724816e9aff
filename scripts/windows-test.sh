#!/usr/bin/env bash
# Builds tesmcon and its tests for Windows with mingw-w64, 32-bit and 64-bit,
# and runs the tests under wine. Installs the cross compilers and wine when
# they are missing (as root; otherwise prints the commands and stops).
# Usage: scripts/windows-test.sh [i686|x86_64]...   (default: both)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
targets=("$@")
((${#targets[@]})) || targets=(i686 x86_64)

# wine32 runs the 32-bit programs; it comes from the i386 architecture.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "wine32 comes from the i386 architecture. Enable it with:" >&2
        echo "  sudo dpkg --add-architecture i386" >&2
        exit 1
    fi
    dpkg --add-architecture i386
fi
"$root/scripts/need-packages.sh" g++-mingw-w64-i686 g++-mingw-w64-x86-64 googletest \
    wine wine64 wine32:i386

# A wine prefix of our own, remade when wine changed since it was made (a
# prefix made before wine32 was installed cannot run 32-bit programs).
export WINEPREFIX="$root/build-wine/prefix"
export WINEDEBUG=-all
export LANG=C.UTF-8  # wine needs a UTF-8 locale for non-ASCII file names
wine_version=$(dpkg-query -W -f='${Version} ' wine wine64 wine32:i386)
stamp="$root/build-wine/made-with"
if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$wine_version" ]; then
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null
    wineserver -w
    echo "$wine_version" >"$stamp"
fi

# One server for the whole run: started before anything runs under wine and
# stopped on every way out, so that no wine process outlives the run and
# keeps a test's output pipe open.
trap 'wineserver -k 2>/dev/null || true' EXIT
wineserver -p 2>/dev/null || true  # fails only when a server is up already
wine cmd /c exit 0

for target in "${targets[@]}"; do
    case "$target" in
        i686) build="$root/build-win32" ;;
        x86_64) build="$root/build-win64" ;;
        *) echo "unknown target: $target (i686 or x86_64)" >&2; exit 2 ;;
    esac
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-$target-w64-mingw32.cmake" \
        -DCMAKE_CROSSCOMPILING_EMULATOR=wine \
        -DTESM_WINDOW=OFF -DTESM_WERROR=ON >/dev/null
    cmake --build "$build" --parallel "$jobs"

    # The program must run on a bare Windows: no DLL beyond the system's.
    dlls=$("$target-w64-mingw32-objdump" -p "$build/console/tesmcon.exe" | sed -n 's/^\s*DLL Name: //p' | sort -f)
    unexpected=$(grep -viE '^(kernel32|msvcrt)\.dll$' <<<"$dlls" || true)
    if [ -n "$unexpected" ]; then
        echo "tesmcon.exe ($target) needs DLLs that Windows does not ship: $unexpected" >&2
        exit 1
    fi

    ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --timeout 300
done
