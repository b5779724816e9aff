#!/usr/bin/env bash
# Times the page's creation of 3600 seconds at 48000 Hz, 16-bit stereo in
# headless Chromium (bench/web_bench.js: from the press to the file handed
# to the browser, its two ways of saving) beside the native Qt window's
# same creation into tmpfs (bench/window_bench.cpp), round by round in the
# same run; reports the medians, the page's time against the window's
# (target <= 2.0 x), the rounds' spread and the peak memory of the tab, of
# the browser's own process and of the native window.
# Usage: bench/web_bench.sh [ROUNDS]   (default 5)
set -euo pipefail
source "$(dirname "$0")/creation_rounds.sh"
export QT_QPA_PLATFORM=offscreen
work=$root/build-bench-web
bash "$root/scripts/web-build.sh" "$work" >/dev/null
modules=$(bash "$root/tests/web/need-puppeteer.sh" "$work/web-tests")

native=() dialog=() download=() native_rss=() tab_dialog=() tab_download=() browser_peak=() yields=()
for ((round = 1; round <= rounds; round++)); do
    out=$tmpfs/tesm-web-bench-native.wav
    read -r seconds bytes rss < <(/usr/bin/time -f '%M' "$bench_bin/window_bench" "$out" 2>&1 |
        grep -E '^[0-9. ]+$' | paste -sd' ')
    [ "$bytes" -eq "$file_bytes" ] || { echo "the window made $bytes bytes" >&2; exit 1; }
    rm -f "$out"
    native+=("$seconds") native_rss+=("$rss")
    # The browser's profile, its private file system and downloads on tmpfs too.
    while read -r way seconds bytes tab whole pump_yields; do
        [ "$bytes" -eq "$file_bytes" ] || { echo "the page ($way) made $bytes bytes" >&2; exit 1; }
        if [ "$way" = dialog ]; then
            dialog+=("$seconds") tab_dialog+=("$tab") yields+=("$pump_yields")
        else
            download+=("$seconds") tab_download+=("$tab")
        fi
        browser_peak+=("$whole")
    done < <(NODE_PATH="$modules" node "$root/bench/web_bench.js" "$work/tesmweb.html" "$tmpfs/web")
done

spread() { printf '%s\n' "$@" | sort -g | sed -n '1p;$p' | paste -sd' ' | awk '{ printf "%.3f to %.3f s", $1, $2 }'; }
most() { printf '%s\n' "$@" | sort -g | tail -1 | awk '{ printf "%.1f MiB", $1 / 1024 }'; }
native_median=$(printf '%s\n' "${native[@]}" | median)
printf 'rounds:                     %d (medians; spread = lowest to highest round)\n' "$rounds"
printf 'native window (tmpfs):      %.3f s  (%s)  peak RSS %s\n' "$native_median" \
    "$(spread "${native[@]}")" "$(most "${native_rss[@]}")"
for way in dialog download; do
    declare -n times=$way tabs=tab_$way
    median_time=$(printf '%s\n' "${times[@]}" | median)
    awk -v p="$median_time" -v n="$native_median" -v way="$way" -v spread="$(spread "${times[@]}")" \
        -v tab="$(most "${tabs[@]}")" 'BEGIN {
        label = way == "dialog" ? "page, browser save dialog:" : "page, download:"
        printf "%-27s %.3f s  (%s)  %.2f x the window (target <= 2.0)%s  tab peak %s\n",
               label, p, spread, p / n, p / n <= 2.0 ? "" : "  MISSED", tab }'
done
printf 'browser process peak:       %s\n' "$(most "${browser_peak[@]}")"
printf 'pump yields per creation:   %s (3600 seconds)\n' "$(printf '%s\n' "${yields[@]}" | median)"
