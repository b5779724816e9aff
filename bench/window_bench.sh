#!/usr/bin/env bash
# Times a 3600-second, 48000 Hz, 16-bit stereo creation through the real
# window (offscreen, real event pump once per second, real save into tmpfs)
# side by side with dd writing the same number of bytes there, over several
# rounds in the same run; then the same on a disk against dd conv=fsync (the
# window's save syncs); reports the median times, their ratio, the peak
# RSS, and the median start-up time to the first shown window.
# Usage: bench/window_bench.sh [ROUNDS]   (default 5)
set -euo pipefail
source "$(dirname "$0")/creation_rounds.sh"
bench="$bench_bin/window_bench"
export QT_QPA_PLATFORM=offscreen

startup_times=()
each_round() {
    local start shown
    start=$(date +%s.%N)
    shown=$("$bench" --startup 2>/dev/null)
    startup_times+=("$(awk -v s="$start" -v e="$shown" 'BEGIN { print e - s }')")
}
run_rounds "$rounds" "$bench" "$tmpfs/tesm-window-qt-bench.wav"
report "$rounds" "creation (window)"
startup=$(printf '%s\n' "${startup_times[@]}" | median)
printf 'start-up:          %.3f s from exec to the first shown window\n' "$startup"

unset -f each_round
echo "on a disk: $disk ($disk_type)"
run_rounds "$rounds" "$bench" "$disk/tesm-window-qt-bench.wav" conv=fsync
report "$rounds" "creation (window)" 2.0 "dd conv=fsync"
