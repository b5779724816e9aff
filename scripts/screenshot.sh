#!/usr/bin/env bash
# Builds tesmwin, runs it under a virtual X display and writes a PNG of its
# window, so that anyone can look at it without a desktop.
# Usage: scripts/screenshot.sh [--dpi N] [--scale FACTOR] [OUTPUT.png]
#   (default: 96 DPI, no scale factor, tesmwin.png here)
#   --dpi N         the display's resolution, announced as a desktop does: the
#                   X server's -dpi and the X resource Xft.dpi, from which Qt
#                   takes its scaling (N/96)
#   --scale FACTOR  Qt's own scale factor, QT_SCALE_FACTOR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dpi=96
scale=
while (($#)); do
    case $1 in
    --dpi) dpi=${2:?--dpi needs a number}; shift 2 ;;
    --scale) scale=${2:?--scale needs a factor}; shift 2 ;;
    -*) echo "usage: $0 [--dpi N] [--scale FACTOR] [OUTPUT.png]" >&2; exit 2 ;;
    *) break ;;
    esac
done
[[ $dpi =~ ^[1-9][0-9]*$ ]] || { echo "$0: --dpi takes a whole number, not $dpi" >&2; exit 2; }
output=$(realpath -m "${1:-tesmwin.png}")
mkdir -p "$(dirname "$output")"

# The screenshot's own tools, beside what the build needs.
"$root/scripts/need-packages.sh" pictures-and-benchmarks
"$root/scripts/setup.sh" "$root/build" >/dev/null

# A small screen; without a window manager there is no frame, so the
# picture is the window's client area, found by its title.
read -r display display_pid _ < <("$root/scripts/virtual-display.sh" start 90 99 \
    --screen 640x480x24 --dpi "$dpi" --no-window-manager)
program=
trap 'kill $program "$display_pid" 2>/dev/null || true' EXIT
export DISPLAY=$display
echo "Xft.dpi: $dpi" | xrdb -nocpp -merge
if [ -n "$scale" ]; then export QT_SCALE_FACTOR=$scale; fi
QT_QPA_PLATFORM=xcb "$root/build/window/tesmwin" &
program=$!
id=
for _ in $(seq 50); do
    id=$(xwininfo -root -tree 2>/dev/null | awk '/"Tesmeno"/ {print $1; exit}')
    [ -n "$id" ] && break
    sleep 0.1
done
sleep 0.5
import -window "${id:?tesmwin showed no window}" "$output"
echo "$output"
