#!/usr/bin/env bash
# Runs the window's desktop scenarios against the Qt build in BUILD_DIR on a
# private X display (Xvfb and openbox), installing what they need first, and
# checks that they leave the caller's home as they found it. The page,
# built into BUILD_DIR/page, is read there too, in Chromium and Firefox.
# Usage: bash tests/desktop/run.sh BUILD_DIR [ROW_SUBSTRING]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=$(cd "$1" && pwd)

"$root/scripts/need-packages.sh" desktop
# The page and the browsers come with its own build's packages.
bash "$root/scripts/web-build.sh" "$build_dir/page" >/dev/null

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
