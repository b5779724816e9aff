#!/usr/bin/env bash
# Builds the 32-bit tesmwin.exe, runs it under wine on a virtual X display
# with a window manager and writes a PNG of its window, frame included, so
# that it can be looked at beside the Qt one (scripts/screenshot.sh).
# --dpi N shows it on a screen of N dots per inch (default 96; 144 is 150 %).
# Usage: scripts/screenshot-windows.sh [--dpi N] [OUTPUT.png]   (default: tesmwin-windows.png here)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dpi=96
if [ "${1:-}" = --dpi ]; then
    dpi=${2:?--dpi needs a number}
    shift 2
fi
[[ "$dpi" =~ ^[1-9][0-9]*$ ]] || { echo "--dpi: not a number: $dpi" >&2; exit 2; }
output=$(realpath -m "${1:-tesmwin-windows.png}")

"$root/scripts/need-packages.sh" windows wine
build="$root/build-win32"
cmake -S "$root" -B "$build" --preset windows-i686 >/dev/null
cmake --build "$build" --target tesmwin --parallel "$(nproc)" >/dev/null
source "$root/scripts/wine-environment.sh"
set_wine_dpi "$dpi"
xdotool mousemove 0 0  # off the window, where it would give a control its hover look

wine "$build/window/tesmwin.exe" >/dev/null 2>&1 &
stop_pids+=($!)
# The client window carries the caption; once openbox manages it, it names
# the frame's edges, and the picture is the screen cut to the frame.
extents=
for _ in $(seq 100); do
    client=$(xwininfo -root -tree 2>/dev/null | awk '/"Tesmeno": \("tesmwin.exe"/ {print $1; exit}') || true  # awk ends the listing early
    [ -z "$client" ] || extents=$(xprop -id "$client" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ,) || true
    [ -n "$extents" ] && break
    sleep 0.1
done
read -r left right top bottom <<<"${extents:?tesmwin.exe showed no managed window}"
geometry=$(xwininfo -id "$client")
x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$geometry")
y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geometry")
width=$(awk '/Width:/ {print $2}' <<<"$geometry")
height=$(awk '/Height:/ {print $2}' <<<"$geometry")
sleep 1  # the first paint
import -window root -crop "$((width + left + right))x$((height + top + bottom))+$((x - left))+$((y - top))" \
    +repage "$output"
echo "$output"
