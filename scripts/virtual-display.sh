#!/usr/bin/env bash
# Starts a virtual X display (Xvfb) on the first free number of a range, with
# the openbox window manager on it, and prints "DISPLAY XVFB_PID OPENBOX_PID"
# once both are ready (OPENBOX_PID is - without a window manager). The
# caller stops the two by their ids.
# Usage: scripts/virtual-display.sh start FIRST LAST [OPTION...]
#   --screen WxHxD          the screen (default 1024x768x24)
#   --dpi N                 the server's resolution (default Xvfb's)
#   --no-window-manager     Xvfb alone
#   --logs FOLDER           xvfb.log and openbox.log there (default: none)
set -euo pipefail
usage() { echo "usage: $0 start FIRST LAST [--screen WxHxD] [--dpi N] [--no-window-manager] [--logs FOLDER]" >&2; exit 2; }
[[ ${1:-} = start && $# -ge 3 ]] || usage
first=$2
last=$3
shift 3
screen=1024x768x24
server_options=()
window_manager=openbox
logs=
while (($#)); do
    case $1 in
    --screen) screen=${2:?--screen needs WxHxD}; shift 2 ;;
    --dpi) server_options+=(-dpi "${2:?--dpi needs a number}"); shift 2 ;;
    --no-window-manager) window_manager=; shift ;;
    --logs) logs=${2:?--logs needs a folder}; shift 2 ;;
    *) usage ;;
    esac
done
log() { if [ -n "$logs" ]; then echo "$logs/$1"; else echo /dev/null; fi; }

# shellcheck source=wait-for.sh
source "$(dirname "$0")/wait-for.sh"

for number in $(seq "$first" "$last"); do
    # A lock or socket of that number: another server has it.
    [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ] && continue
    # -noreset: what a first client sets on the server (xrdb's resources)
    # outlives that client.
    Xvfb ":$number" -screen 0 "$screen" "${server_options[@]}" -nolisten tcp -noreset \
        >>"$(log xvfb.log)" 2>&1 &
    display_pid=$!
    # Xvfb ends at once when another server took the number meanwhile.
    # shellcheck disable=SC2317  # called through wait_for
    answers_or_ended() { ! kill -0 "$display_pid" 2>/dev/null || xdpyinfo -display ":$number" >/dev/null 2>&1; }
    if ! wait_for answers_or_ended || ! kill -0 "$display_pid" 2>/dev/null; then
        kill "$display_pid" 2>/dev/null || true
        continue  # the next number
    fi
    if [ -z "$window_manager" ]; then
        echo ":$number $display_pid -"
        exit 0
    fi
    DISPLAY=":$number" openbox --sm-disable >>"$(log openbox.log)" 2>&1 &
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
echo "no free X display number in :$first-:$last" >&2
exit 1
