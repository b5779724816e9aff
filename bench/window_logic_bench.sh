#!/usr/bin/env bash
# Times a 3600-second, 48000 Hz, 16-bit stereo creation through the window's
# logic (no-op pump, real save into tmpfs) side by side with dd writing the
# same number of bytes there, over several rounds in the same run, and
# reports the median times, their ratio and the creation's peak RSS.
# Usage: bench/window_logic_bench.sh [ROUNDS]   (default 5)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-5}
source "$root/bench/creation_rounds.sh"

"$root/scripts/need-packages.sh" time
"$root/scripts/setup.sh" "$root/build-bench" -DBUILD_TESTING=OFF -DTESM_WINDOW=ON -DTESM_BENCH=ON >/dev/null
run_rounds "$rounds" "$root/build-bench/bench/window_logic_bench" "$tmpfs/tesm-window-bench.wav"
report "$rounds" "creation"
