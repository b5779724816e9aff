#!/usr/bin/env bash
# Times a 3600-second, 48000 Hz, 16-bit stereo creation through the window's
# logic (no-op pump, real save into tmpfs) side by side with dd writing the
# same number of bytes there, over several rounds in the same run, and
# reports the median times, their ratio and the creation's peak RSS.
# Usage: bench/window_logic_bench.sh [ROUNDS]   (default 5)
set -euo pipefail
source "$(dirname "$0")/creation_rounds.sh"
run_rounds "$rounds" "$bench_bin/window_logic_bench" "$tmpfs/tesm-window-bench.wav"
report "$rounds" "creation"
