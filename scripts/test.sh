#!/usr/bin/env bash
# Sets up, builds and runs every test of the project: the suite, the desktop
# tests, the packages, the release's reproducibility, the sanitizers, the
# fuzzers, the static checks and the Windows builds (the steps and their
# order: HACKING.md). Run as root.
# Usage: scripts/test.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

# The benchmark programs too, so that they build cleanly and are checked.
"$root/scripts/setup.sh" "$root/build" -DTESM_WERROR=ON -DTESM_BENCH=ON
ctest --test-dir "$root/build" --output-on-failure --parallel "$jobs"
# The window on a real X display, driven as a person drives it.
bash "$root/tests/desktop/run.sh" "$root/build"
"$root/scripts/package-test.sh"  # the Debian packages, built in build-deb/
"$root/scripts/package-test-installed.sh"  # the same with tesmcon and tesmwin installed, in a throwaway system
"$root/scripts/release-reproducible-test.sh"  # a release, and one from its source archive, compared

"$root/scripts/setup.sh" "$root/build-asan" -DTESM_WERROR=ON -DTESM_SANITIZE=ON
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir "$root/build-asan" --output-on-failure --parallel "$jobs"
"$root/scripts/fuzz.sh" 20  # about a minute in all; longer runs by hand: HACKING.md
"$root/scripts/static-checks.sh" "$root/build"

"$root/scripts/windows-test.sh"
