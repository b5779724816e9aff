#!/usr/bin/env bash
# Runs the window's desktop scenarios against the Qt build in BUILD_DIR on a
# private X display (Xvfb and openbox), installing what they need first.
# Usage: bash tests/desktop/run.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=$(cd "$1" && pwd)

# xdpyinfo and xprop come with x11-utils, the screenshot's import with imagemagick.
# The AT-SPI bus and its Python client, weston and Qt's Wayland platform for
# the rows of a screen reader's and a Wayland desktop's view.
"$root/scripts/need-packages.sh" xvfb openbox xdotool x11-utils imagemagick python3-xlib libsndfile1 \
    at-spi2-core python3-pyatspi weston qt6-wayland
# Orca, the screen reader, whose speech its debug log holds: no speech
# engine (its recommendations) is needed.
"$root/scripts/need-packages.sh" --no-recommends orca
# Debian's own Python, which has python3-xlib, not whichever python3 is first on PATH.
exec /usr/bin/python3 "$root/tests/desktop/desktop_test.py" "$build_dir" qt
