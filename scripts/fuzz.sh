#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang 14 under AddressSanitizer
# and UndefinedBehaviorSanitizer into build-fuzz/, then runs each one for the
# given number of seconds (default 60) from its checked-in seed corpus.
# New corpus entries go to build-fuzz/corpus/, failing inputs to
# build-fuzz/artifacts/. Fails when a target finds anything.
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build="$root/build-fuzz"

# The project's own packages (the fuzz build configures the whole project), and clang.
"$root/scripts/need-packages.sh" project checks
cmake -S "$root" -B "$build" --preset fuzz >/dev/null
cmake --build "$build" --parallel 4 --target tesm_fuzz_targets >/dev/null

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
status=0
for seeds in "$root"/tests/fuzz/corpus/*/; do
    name=$(basename "$seeds")
    target="$build/tests/fuzz/fuzz_$name"
    mkdir -p "$build/corpus/$name" "$build/artifacts"
    rm -f "$build/artifacts/$name-"*
    log="$build/fuzz_$name.log"
    if "$target" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$name-" \
        "$build/corpus/$name" "$seeds" >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        echo "fuzz_$name: $runs executions in ${seconds} s, nothing found"
    else
        echo "fuzz_$name: FAILED (log: $log; input in $build/artifacts/)" >&2
        grep -E 'oracle failed|expected|ERROR:|runtime error|SUMMARY:|Test unit written' "$log" >&2
        status=1
    fi
done
exit "$status"
