# shellcheck shell=bash
# Shared by the two creation benchmarks (sourced by bash, not run): the window
# benchmarks built into build-bench-window/, rounds of one 3600-second,
# 48000 Hz, 16-bit stereo creation against dd writing the same number of
# bytes on tmpfs or on a disk, and the report of medians, ratio and peak RSS.
# Sets root, rounds (the script's first argument, default 5), bench_bin,
# tmpfs and disk (a folder of this run's own on each).
# Usage: source "$(dirname "$0")/creation_rounds.sh"   (from a benchmark script,
#        with its arguments)

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
rounds=${1:-5}
source "$root/bench/median.sh"

file_bytes=691200044  # 3600 s x 192000 bytes per second + the 44-byte header
# A folder of this run's own on tmpfs, removed at the end: two runs at the
# same time (from two checkouts) must not remove each other's files.
tmpfs=$(mktemp -d /dev/shm/tesm-bench.XXXXXX)
# The build machine's own file system, where files go to a disk: /var/tmp
# (BENCH_DISK_DIR to choose another), never a tmpfs.
disk=$(mktemp -d "${BENCH_DISK_DIR:-/var/tmp}/tesm-bench.XXXXXX")
trap 'rm -rf "$tmpfs" "$disk"' EXIT
disk_type=$(stat -f -c %T "$disk")
[ "$disk_type" != tmpfs ] || { echo "$disk is on tmpfs, not a disk" >&2; exit 1; }

"$root/scripts/need-packages.sh" pictures-and-benchmarks
"$root/scripts/setup.sh" "$root/build-bench-window" --preset bench-window >/dev/null
# shellcheck disable=SC2034  # used by the scripts that source this file
bench_bin=$root/build-bench-window/bench
# What the programs keep for their user (Qt's file dialog history, the
# browser's profile) stays in the run's folder, not in the caller's home.
script_name=benchmark
# shellcheck source=../scripts/common.sh
source "$root/scripts/common.sh"
own_home "$disk/home"

# run_rounds ROUNDS BENCH OUT [DD_OPERAND...]: the benchmark program writes
# OUT and prints "seconds bytes"; dd writes beside it, with the operands
# given (conv=fsync where the program syncs on a disk); fills
# creation_times, dd_times and rss_kib. Calls `each_round` after every
# round when the caller defines it.
run_rounds() {
    local rounds=$1 bench=$2 out=$3 dd_out=$3.dd
    local dd_operands=("${@:4}")
    creation_times=() dd_times=() rss_kib=()
    local round seconds bytes rss start end
    for ((round = 1; round <= rounds; round++)); do
        rm -f "$out"
        # %M: the process's peak resident set size in KiB.
        read -r seconds bytes rss < <(/usr/bin/time -f '%M' "$bench" "$out" 2>&1 | grep -E '^[0-9. ]+$' | paste -sd' ')
        [ "$bytes" -eq "$file_bytes" ] || { echo "wrong file size: $bytes" >&2; exit 1; }
        creation_times+=("$seconds") rss_kib+=("$rss")
        rm -f "$out"

        start=$(date +%s.%N)
        dd if=/dev/zero of="$dd_out" bs=1M count="$file_bytes" iflag=count_bytes status=none \
            "${dd_operands[@]}"
        end=$(date +%s.%N)
        dd_times+=("$(awk -v s="$start" -v e="$end" 'BEGIN { print e - s }')")
        rm -f "$dd_out"
        if declare -F each_round >/dev/null; then each_round; fi
    done
}

# report ROUNDS LABEL [TARGET [DD_LABEL]]: the medians against the targets
# (<= TARGET x dd, default 1.7; peak RSS <= 1.05 x the file + 32 MiB), and
# the lowest and highest ratio of one round (its creation against its dd),
# which show how much the machine's speed changed from round to round.
report() {
    local target=${3:-1.7} dd_label=${4:-dd bs=1M}
    local creation dd_median peak_rss round_ratios
    creation=$(printf '%s\n' "${creation_times[@]}" | median)
    dd_median=$(printf '%s\n' "${dd_times[@]}" | median)
    peak_rss=$(printf '%s\n' "${rss_kib[@]}" | sort -g | tail -1)
    round_ratios=$(paste -d' ' <(printf '%s\n' "${creation_times[@]}") <(printf '%s\n' "${dd_times[@]}") |
        awk '{ print $1 / $2 }' | sort -g | sed -n '1p;$p' | paste -sd' ')
    awk -v c="$creation" -v d="$dd_median" -v r="$peak_rss" -v f="$file_bytes" -v n="$1" -v label="$2" \
        -v rounds="$round_ratios" -v target="$target" -v dd_label="$dd_label" '
    BEGIN {
        ratio = c / d
        rss = r * 1024
        limit = 1.05 * f + 32 * 1048576
        printf "rounds:            %d (medians below)\n", n
        printf "%-18s %.3f s\n", label ":", c
        printf "%-18s %.3f s\n", dd_label ":", d
        printf "ratio:             %.3f x dd (target <= %.1f)%s\n", ratio, target, ratio <= target ? "" : "  MISSED"
        split(rounds, lowHigh, " ")
        printf "per round:         %.3f to %.3f x dd\n", lowHigh[1], lowHigh[2]
        printf "peak RSS:          %.1f MiB of a %.1f MiB file (limit %.1f MiB)%s\n",
               rss / 1048576, f / 1048576, limit / 1048576, rss <= limit ? "" : "  MISSED"
    }'
}
