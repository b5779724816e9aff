#!/usr/bin/env bash
# Builds tesmwin, runs it under a virtual X display and writes a PNG of its
# window, so that anyone can look at it without a desktop.
# Usage: scripts/screenshot.sh [OUTPUT.png]   (default: tesmwin.png here)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
output=$(realpath -m "${1:-tesmwin.png}")

# The screenshot's own tools, beside what the build needs.
"$root/scripts/need-packages.sh" xvfb xauth imagemagick x11-utils
"$root/scripts/setup.sh" "$root/build" >/dev/null

# A small screen; without a window manager there is no frame, so the
# picture is the window's client area, found by its title.
xvfb-run --auto-servernum --server-args="-screen 0 640x480x24" bash -c '
    QT_QPA_PLATFORM=xcb "$1" &
    program=$!
    for _ in $(seq 50); do
        id=$(xwininfo -root -tree 2>/dev/null | awk "/\"Tesmeno\"/ {print \$1; exit}")
        [ -n "$id" ] && break
        sleep 0.1
    done
    sleep 0.5
    import -window "${id:?tesmwin showed no window}" "$2"
    kill "$program"
' _ "$root/build/window/tesmwin" "$output"
echo "$output"
