#!/usr/bin/env bash
# Builds the 32-bit tesmwin.exe, runs it under wine on a virtual X display
# with a window manager and writes a PNG of its window, frame included, so
# that it can be looked at beside the Qt one (scripts/screenshot.sh).
# Usage: scripts/screenshot-windows.sh [OUTPUT.png]   (default: tesmwin-windows.png here)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
output=$(realpath -m "${1:-tesmwin-windows.png}")

"$root/scripts/need-packages.sh" g++-mingw-w64-i686 wine wine32:i386 xvfb xauth openbox \
    x11-utils imagemagick fonts-ipafont-gothic
build="$root/build-win32"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-i686-w64-mingw32.cmake" \
    -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target tesmwin --parallel "$(nproc)" >/dev/null
source "$root/scripts/wine-environment.sh"

display_pid=
manager_pid=
program_pid=
stop_all() {
    [ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null || true
    wineserver -k 2>/dev/null || true
    [ -z "$manager_pid" ] || kill "$manager_pid" 2>/dev/null || true
    [ -z "$display_pid" ] || kill "$display_pid" 2>/dev/null || true
}
trap stop_all EXIT
read -r DISPLAY display_pid manager_pid < <("$root/scripts/virtual-display.sh" start 70 89)
export DISPLAY

wine "$build/window/tesmwin.exe" >/dev/null 2>&1 &
program_pid=$!
# The client window carries the caption; its parent is openbox's frame.
for _ in $(seq 100); do
    client=$(xwininfo -root -tree 2>/dev/null | awk '/"Tesmeno": \("tesmwin.exe"/ {print $1; exit}')
    [ -n "$client" ] && break
    sleep 0.1
done
frame=$(xwininfo -id "${client:?tesmwin.exe showed no window}" -tree | awk '/Parent window id:/ {print $4}')
sleep 1  # the first paint
import -window "$frame" "$output"
echo "$output"
