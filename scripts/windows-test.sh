#!/usr/bin/env bash
# Builds tesmcon, tesmwin and their tests for 32- and 64-bit Windows with
# mingw-w64 and runs them under wine on a virtual display of its own, the
# window's also at 120 and 144 DPI; then the desktop scenarios against the
# 32-bit tesmwin.exe, and each target's ZIP (scripts/windows-zip.sh). The
# installers are the release's, tested there (scripts/msi-test.py). The
# set-up: HACKING.md. Installs what is missing (as root; otherwise prints the
# commands and stops).
# Usage: [JOBS=N] scripts/windows-test.sh [i686|x86_64]...   (default: both)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}  # JOBS=N to share the machine
targets=("$@")
((${#targets[@]})) || targets=(i686 x86_64)

"$root/scripts/need-packages.sh" windows wine

source "$root/scripts/wine-environment.sh"

wine cmd /c exit 0

# CTest under wine. Now and then wine cannot start a test's program at all:
# it prints "Application could not be started" and not one line of the test
# runs. When that is all that failed, those tests run once more; any other
# failure stands.
wine_ctest() {
    local log status=0 failed unstarted
    log=$(mktemp)
    ctest "$@" --output-on-failure 2>&1 | tee "$log" || status=$?
    if ((status)); then
        failed=$(grep -cE '^\s+[0-9]+ - .* \(Failed\)$' "$log" || true)
        unstarted=$(grep -c '^Application could not be started' "$log" || true)
        if ((failed > 0 && failed == unstarted)); then
            echo "wine could not start the programs of $failed tests: those once more" >&2
            status=0
            ctest "$@" --output-on-failure --rerun-failed || status=$?
        fi
    fi
    rm -f "$log"
    return "$status"
}

for target in "${targets[@]}"; do
    case "$target" in
        i686) build="$root/build-win32" ;;
        x86_64) build="$root/build-win64" ;;
        *) echo "unknown target: $target (i686 or x86_64)" >&2; exit 2 ;;
    esac
    cmake -S "$root" -B "$build" --preset "windows-$target-test" >/dev/null
    cmake --build "$build" --parallel "$jobs"

    # The programs must run on a bare Windows: no DLL beyond the system's.
    for program in console/tesmcon.exe window/tesmwin.exe; do
        dlls=$("$target-w64-mingw32-objdump" -p "$build/$program" | sed -n 's/^\s*DLL Name: //p' | sort -f)
        unexpected=$(grep -viE '^(kernel32|msvcrt|user32|gdi32|comdlg32)\.dll$' <<<"$dlls" || true)
        if [ -n "$unexpected" ]; then
            echo "$program ($target) needs DLLs that Windows does not ship: $unexpected" >&2
            exit 1
        fi
    done

    wine_ctest --test-dir "$build" --parallel "$jobs" --timeout 300
    # The window on screens of 120 and 144 dots per inch (125 % and 150 %):
    # the suites that hold at any DPI again; then back to 96.
    for dpi in 120 144; do
        echo "The window's tests that hold at any DPI, at $dpi DPI:"
        set_wine_dpi "$dpi"
        wine_ctest --test-dir "$build" --timeout 300 --label-regex '^any_dpi$'
    done
    set_wine_dpi 96

    # The window as a person uses it, on this display: the desktop scenarios,
    # once, against the 32-bit build, the program's own platform (the 64-bit
    # window is the same source, tested by its ctest above). In the
    # background, so that a way out stops it by its id; Debian's own Python,
    # which has python3-xlib.
    if [ "$target" = i686 ]; then
        /usr/bin/python3 "$root/tests/desktop/desktop_test.py" "$build" wine &
        stop_pids+=($!)
        wait $!
    fi

    # What a Windows user downloads: both programs, the README and the licence, no folder.
    "$root/scripts/windows-zip.sh" "$target" "$build" >/dev/null
done
