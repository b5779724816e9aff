#!/bin/sh
# In an arm64 Debian 12 system (scripts/arm64-test.sh): installs the arm64
# packages of /tesm/debs with what debian/tests needs, runs each test of
# debian/tests/control from the source in /tesm/source, and makes a file into
# /tesm/made through the window on the display DISPLAY.
set -eu
script_name="arm64 system"
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
[ "$(uname -m)" = aarch64 ] || fail "not an arm64 system: $(uname -m)"
apt="apt-get -q -y --no-install-recommends"
$apt update >/dev/null
# debian/tests' own Depends, beside the packages and the tools to watch the window.
depends=$(sed -n 's/^Depends: //p' /tesm/source/debian/tests/control | tr ',' '\n' \
    | sed 's/^ *//' | grep -vx 'tesmcon\|tesmwin' | sort -u | tr '\n' ' ')
# shellcheck disable=SC2086 # lists of names
$apt install /tesm/debs/tesmcon_*_arm64.deb /tesm/debs/tesmwin_*_arm64.deb $depends x11-utils xdotool \
    >/tmp/install.log 2>&1 || { tail -20 /tmp/install.log >&2; fail "the packages did not install"; }
echo "installed: $(dpkg-query -W -f='${binary:Package} ${Version}, ' tesmcon tesmwin)"
cd /tesm/source
sed -n "s/^Tests: //p" debian/tests/control | tr " " "\n" | while read -r test; do
    AUTOPKGTEST_TMP=$(mktemp -d) sh "debian/tests/$test" || fail "debian/tests/$test failed"
done
echo "debian/tests: passed $(sed -n 's/^Tests: //p' debian/tests/control | xargs)"

# shellcheck source=wait-for.sh
. /tesm/source/scripts/wait-for.sh
# The window of tesmwin by its class (its title is the caption; Qt's 1x1
# leader window bears the program's name), into window.
main_window() {
    window=$(xwininfo -root -tree | awk '/\("tesmwin" "tesmwin"\)/ { print $1; exit }')
    [ -n "$window" ] && return 0
    kill -0 "$tesmwin" 2>/dev/null || { cat tesmwin.out >&2; fail "tesmwin ended before its window showed"; }
    return 1
}
# Prints the visible window titled TITLE.
visible_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 | grep .; }
not_viewable() { ! xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }

# The window on the test display.
cd "$(mktemp -d)"
tesmwin >tesmwin.out 2>&1 &
tesmwin=$!
wait_for main_window || fail "no window of tesmwin on $DISPLAY"
echo "tesmwin's window on $DISPLAY: $(xwininfo -id "$window" | awk '/geometry/ { print $2 }')"

# A file made by keyboard, as a person makes it: "3" replaces the selected
# length, Tab reaches the make button and space presses it; the save dialog
# takes the path and the finished box a Return.
xdotool windowactivate --sync "$window"
xdotool type --delay 40 3
xdotool key --delay 40 Tab space
dialog=$(wait_for visible_window "Save As") || fail "no \"Save As\" on $DISPLAY"
xdotool type --delay 40 /tesm/made/window.wav
xdotool key Return
wait_for not_viewable "$dialog" || fail "the save dialog did not go"
box=$(wait_for visible_window tesmwin) || fail "no finished box on $DISPLAY"
xdotool key Return
wait_for not_viewable "$box" || fail "the finished box did not go"
[ -f /tesm/made/window.wav ] || fail "the window made no /tesm/made/window.wav"
echo "made through the window: window.wav, $(wc -c </tesm/made/window.wav) bytes"
kill -TERM "$tesmwin"
wait "$tesmwin" || true
