#!/usr/bin/env bash
# Times tesmcon against `dd if=/dev/zero bs=1M` writing the same number of
# bytes and against `sox -D` making the same file, on one tmpfs folder.
# Reports the median wall time, the ratio tesmcon/dd and the peak RSS.
# Usage: bench/console_bench.sh [RUNS]   (RUNS >= 5, default 5)
# Environment: BENCH_DIR (default /dev/shm), TESMCON (default: build it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/median.sh"
runs=${1:-5}
((runs >= 5)) || { echo "RUNS must be at least 5" >&2; exit 2; }

# The tools the comparison needs besides the project's own packages.
"$root/scripts/need-packages.sh" sox time

if [ -z "${TESMCON:-}" ]; then
    "$root/scripts/setup.sh" "$root/build-bench-console" -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_TESTING=OFF -DTESM_WINDOW=OFF >/dev/null
    TESMCON=$root/build-bench-console/console/tesmcon
fi

work=$(mktemp -d "${BENCH_DIR:-/dev/shm}/tesm-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "folder: $work ($(df --output=fstype "$work" | tail -1)), $runs runs each"

# Runs one command, leaves the file it made removed, and appends
# "seconds peak_rss_kib file_bytes" to the given results file.
measure() {
    local results=$1 out=$2
    shift 2
    local start end
    start=$EPOCHREALTIME
    /usr/bin/time -f '%M' -o "$work/rss" "$@" >/dev/null
    end=$EPOCHREALTIME
    echo "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }') $(cat "$work/rss") $(stat -c %s "$out")" \
        >>"$results"
    rm -f "$out"
}

median_seconds() { printf '%.3f' "$(awk '{ print $1 }' "$1" | median)"; }
peak_rss() { sort -g -k2,2 "$1" | tail -1 | awk '{ print $2 }'; }
file_bytes() { awk '{ print $3 }' "$1" | sort -u | paste -sd/; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

# bench NAME BYTES SECONDS SOX_FORMAT -- TESMCON_ARGS
bench() {
    local name=$1 bytes=$2 seconds=$3 sox_format=$4
    shift 5
    local tool
    for tool in tesmcon dd sox; do : >"$work/$tool.times"; done
    for ((run = 1; run <= runs; run++)); do
        # The three tools take turns, so that they share the machine's ups and downs.
        measure "$work/tesmcon.times" "$work/t.wav" "$TESMCON" "$@" "$work/t.wav"
        measure "$work/dd.times" "$work/d.raw" \
            dd if=/dev/zero of="$work/d.raw" bs=1M count="$bytes" iflag=count_bytes status=none
        # shellcheck disable=SC2086
        measure "$work/sox.times" "$work/s.wav" sox -D -n $sox_format "$work/s.wav" trim 0 "$seconds"
    done
    local dd_median
    dd_median=$(median_seconds "$work/dd.times")
    printf '\n%s: tesmcon %s (%s bytes)\n' "$name" "$*" "$bytes"
    printf '  %-8s %10s %14s %12s %s\n' tool median_s ratio_to_dd peak_rss_KiB file_bytes
    for tool in tesmcon dd sox; do
        local median
        median=$(median_seconds "$work/$tool.times")
        printf '  %-8s %10s %14s %12s %s\n' "$tool" "$median" \
            "$(ratio "$median" "$dd_median")" \
            "$(peak_rss "$work/$tool.times")" "$(file_bytes "$work/$tool.times")"
    done
    local verdict
    verdict=$(ratio "$(median_seconds "$work/tesmcon.times")" "$dd_median")
    if awk -v r="$verdict" 'BEGIN { exit !(r <= 1.10) }'; then
        echo "  tesmcon/dd = $verdict: within the target of 1.10"
    else
        echo "  tesmcon/dd = $verdict: ABOVE the target of 1.10"
    fi
}

bench "(a) one hour, 48000 Hz 16-bit stereo" 691200044 3600 \
    "-r 48000 -c 2 -b 16 -e signed-integer -t wav" -- -s 3600 -h 48000 -t 4
bench "(b) the longest 8000 Hz 8-bit mono file" 4294960044 536870 \
    "-r 8000 -c 1 -b 8 -e unsigned-integer -t wav" -- -s 536870
