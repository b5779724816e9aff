#!/usr/bin/env bash
# Runs the window's desktop scenarios against the Qt build in BUILD_DIR on a
# private X display (Xvfb and openbox), installing what they need first, and
# checks that they leave the caller's home as they found it.
# Usage: bash tests/desktop/run.sh BUILD_DIR [ROW_SUBSTRING]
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

# The caller's home stands in as an empty folder, and the XDG base folders
# as its own: whatever a program of the run writes there, rather than in the
# run's folder, is found there afterwards.
caller_home=$(mktemp -d "${TMPDIR:-/tmp}/tesm-desktop-caller-home.XXXXXX")
trap 'rm -rf "$caller_home"' EXIT
status=0
# Debian's own Python, which has python3-xlib, not whichever python3 is first on
# PATH; it writes no compiled modules into the checkout (-B).
env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME -u XDG_RUNTIME_DIR \
    HOME="$caller_home" /usr/bin/python3 -B "$root/tests/desktop/desktop_test.py" "$build_dir" qt "${2:-}" ||
    status=$?
written=$(find "$caller_home" -mindepth 1)
if [ -n "$written" ]; then
    echo "FAIL the desktop tests wrote into the caller's home:" >&2
    echo "$written" >&2
    status=1
fi
exit "$status"
