#!/usr/bin/env bash
# Starts a virtual X display (Xvfb) on the first free number of a range, with
# the openbox window manager on it, and prints "DISPLAY XVFB_PID OPENBOX_PID"
# once both are ready. The caller stops the two by their ids.
# Usage: scripts/virtual-display.sh start FIRST LAST
set -euo pipefail
[ "${1:-}" = start ] && [ $# -eq 3 ] || { echo "usage: $0 start FIRST LAST" >&2; exit 2; }

# True once the condition holds, polling for up to a minute (a first start
# of openbox on a new, busy machine also fills the font cache).
wait_for() {
    for _ in $(seq 600); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

for number in $(seq "$2" "$3"); do
    # A lock or socket of that number: another server has it.
    [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ] && continue
    Xvfb ":$number" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    display_pid=$!
    if ! wait_for xdpyinfo -display ":$number" >/dev/null 2>&1; then
        kill "$display_pid" 2>/dev/null || true
        continue  # taken meanwhile: the next number
    fi
    DISPLAY=":$number" openbox >/dev/null 2>&1 &
    manager_pid=$!
    # The window manager is there once it names itself on the root window.
    if ! wait_for bash -c "xprop -display :$number -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'"; then
        kill "$manager_pid" "$display_pid" 2>/dev/null || true
        echo "openbox did not start on :$number" >&2
        exit 1
    fi
    echo ":$number $display_pid $manager_pid"
    exit 0
done
echo "no free X display number in :$2-:$3" >&2
exit 1
