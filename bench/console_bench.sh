#!/usr/bin/env bash
# Times tesmcon against `dd if=/dev/zero bs=1M` writing the same number of
# bytes in the same folder: on tmpfs, also against `sox -D` making the same
# file; on a disk file system, a 16-bit file (whose silence the file system
# provides) and an 8-bit one (written).
# Reports the median wall time, the ratio tesmcon/dd and the peak RSS.
# Usage: bench/console_bench.sh [RUNS [ROW...]]   (RUNS >= 5, default 5;
#        ROW one of a b c d, default all)
# Environment: BENCH_DIR (tmpfs, default /dev/shm), DISK_BENCH_DIR (a disk
# file system, default /var/tmp), TESMCON (default: build it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/median.sh"
runs=${1:-5}
((runs >= 5)) || { echo "RUNS must be at least 5" >&2; exit 2; }
rows=("${@:2}")
((${#rows[@]})) || rows=(a b c d)

# The tools the comparison needs besides the project's own packages.
"$root/scripts/need-packages.sh" pictures-and-benchmarks

if [ -z "${TESMCON:-}" ]; then
    "$root/scripts/setup.sh" "$root/build-bench-console" --preset bench-console >/dev/null
    TESMCON=$root/build-bench-console/console/tesmcon
fi

work=$(mktemp -d "${BENCH_DIR:-/dev/shm}/tesm-bench.XXXXXX")
disk=$(mktemp -d "${DISK_BENCH_DIR:-/var/tmp}/tesm-bench.XXXXXX")
trap 'rm -rf "$work" "$disk"' EXIT
fstype() { df --output=fstype "$1" | tail -1; }
echo "folders: $work ($(fstype "$work")), $disk ($(fstype "$disk")), $runs runs each"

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

# bench ROW NAME FOLDER BYTES SECONDS SOX_FORMAT TARGET -- TESMCON_ARGS
# (SOX_FORMAT - leaves sox out; TARGET is the bound of tesmcon/dd)
bench() {
    local row=$1 name=$2 folder=$3 bytes=$4 seconds=$5 sox_format=$6 target=$7
    shift 8
    [[ " ${rows[*]} " == *" $row "* ]] || return 0
    local tools=(tesmcon dd) tool
    [ "$sox_format" = - ] || tools+=(sox)
    for tool in "${tools[@]}"; do : >"$work/$tool.times"; done
    for ((run = 1; run <= runs; run++)); do
        # The tools take turns, so that they share the machine's ups and downs.
        measure "$work/tesmcon.times" "$folder/t.wav" "$TESMCON" "$@" "$folder/t.wav"
        measure "$work/dd.times" "$folder/d.raw" \
            dd if=/dev/zero of="$folder/d.raw" bs=1M count="$bytes" iflag=count_bytes status=none
        if [ "$sox_format" != - ]; then
            # shellcheck disable=SC2086
            measure "$work/sox.times" "$folder/s.wav" sox -D -n $sox_format "$folder/s.wav" trim 0 "$seconds"
        fi
    done
    local dd_median
    dd_median=$(median_seconds "$work/dd.times")
    printf '\n%s: tesmcon %s (%s bytes) on %s\n' "$name" "$*" "$bytes" "$(fstype "$folder")"
    printf '  %-8s %10s %14s %12s %s\n' tool median_s ratio_to_dd peak_rss_KiB file_bytes
    for tool in "${tools[@]}"; do
        local median
        median=$(median_seconds "$work/$tool.times")
        printf '  %-8s %10s %14s %12s %s\n' "$tool" "$median" \
            "$(ratio "$median" "$dd_median")" \
            "$(peak_rss "$work/$tool.times")" "$(file_bytes "$work/$tool.times")"
    done
    local verdict
    verdict=$(ratio "$(median_seconds "$work/tesmcon.times")" "$dd_median")
    if awk -v r="$verdict" -v t="$target" 'BEGIN { exit !(r <= t) }'; then
        echo "  tesmcon/dd = $verdict: within the target of $target"
    else
        echo "  tesmcon/dd = $verdict: ABOVE the target of $target"
    fi
}

bench a "(a) one hour, 48000 Hz 16-bit stereo" "$work" 691200044 3600 \
    "-r 48000 -c 2 -b 16 -e signed-integer -t wav" 1.10 -- -s 3600 -h 48000 -t 4
bench b "(b) the longest 8000 Hz 8-bit mono file" "$work" 4294960044 536870 \
    "-r 8000 -c 1 -b 8 -e unsigned-integer -t wav" 1.10 -- -s 536870
bench c "(c) one hour, 48000 Hz 16-bit stereo, on disk" "$disk" 691200044 3600 - 0.05 \
    -- -s 3600 -h 48000 -t 4
bench d "(d) two hours, 48000 Hz 8-bit stereo, on disk" "$disk" 691200044 7200 - 1.10 \
    -- -s 7200 -h 48000 -t 2
