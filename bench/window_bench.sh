#!/usr/bin/env bash
# Times a 3600-second, 48000 Hz, 16-bit stereo creation through the real
# window (offscreen, real event pump once per second, real save into tmpfs)
# side by side with dd writing the same number of bytes there, over several
# rounds in the same run; reports the median times, their ratio, the peak
# RSS, and the median start-up time to the first shown window.
# Usage: bench/window_bench.sh [ROUNDS]   (default 5)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-5}
build="$root/build-bench"
tmpfs=/dev/shm
file_bytes=691200044  # 3600 s x 192000 bytes per second + the 44-byte header

"$root/scripts/setup.sh" "$build" -DBUILD_TESTING=OFF >/dev/null
bench="$build/window/window_bench"
out="$tmpfs/tesm-window-qt-bench.wav"
dd_out="$tmpfs/tesm-window-qt-bench.dd"
trap 'rm -f "$out" "$dd_out"' EXIT
export QT_QPA_PLATFORM=offscreen

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

creation_times=() dd_times=() rss_kib=() startup_times=()
for ((round = 1; round <= rounds; round++)); do
    rm -f "$out"
    # %M: the process's peak resident set size in KiB.
    read -r seconds bytes rss < <(/usr/bin/time -f '%M' "$bench" "$out" 2>&1 | grep -E '^[0-9. ]+$' | paste -sd' ')
    [ "$bytes" -eq "$file_bytes" ] || { echo "wrong file size: $bytes" >&2; exit 1; }
    creation_times+=("$seconds") rss_kib+=("$rss")
    rm -f "$out"

    start=$(date +%s.%N)
    dd if=/dev/zero of="$dd_out" bs=1M count="$file_bytes" iflag=count_bytes status=none
    end=$(date +%s.%N)
    dd_times+=("$(awk -v s="$start" -v e="$end" 'BEGIN { print e - s }')")
    rm -f "$dd_out"

    start=$(date +%s.%N)
    shown=$("$bench" --startup 2>/dev/null)
    startup_times+=("$(awk -v s="$start" -v e="$shown" 'BEGIN { print e - s }')")
done

creation=$(printf '%s\n' "${creation_times[@]}" | median)
dd_median=$(printf '%s\n' "${dd_times[@]}" | median)
startup=$(printf '%s\n' "${startup_times[@]}" | median)
peak_rss=$(printf '%s\n' "${rss_kib[@]}" | sort -g | tail -1)
awk -v c="$creation" -v d="$dd_median" -v r="$peak_rss" -v f="$file_bytes" -v n="$rounds" -v s="$startup" '
BEGIN {
    ratio = c / d
    rss = r * 1024
    limit = 1.1 * f + 64 * 1048576
    printf "rounds:            %d (medians below)\n", n
    printf "creation (window): %.3f s\n", c
    printf "dd bs=1M:          %.3f s\n", d
    printf "ratio:             %.3f x dd (target <= 2.5)%s\n", ratio, ratio <= 2.5 ? "" : "  MISSED"
    printf "peak RSS:          %.1f MiB of a %.1f MiB file (limit %.1f MiB)%s\n",
           rss / 1048576, f / 1048576, limit / 1048576, rss <= limit ? "" : "  MISSED"
    printf "start-up:          %.3f s from exec to the first shown window\n", s
}'
