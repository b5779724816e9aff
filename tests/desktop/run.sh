#!/usr/bin/env bash
# Runs the window's desktop scenarios against the Qt build in BUILD_DIR on a
# private X display (Xvfb and openbox), installing what they need first.
# Usage: bash tests/desktop/run.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=$(cd "$1" && pwd)

"$root/scripts/need-packages.sh" desktop
# Debian's own Python, which has python3-xlib, not whichever python3 is first on PATH.
exec /usr/bin/python3 "$root/tests/desktop/desktop_test.py" "$build_dir" qt
